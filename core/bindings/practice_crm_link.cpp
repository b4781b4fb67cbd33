// The client record's CRM links at the JSON boundary: the stored list read, a link set
// or removed, sent keys recorded, and the items a meeting sends.
#include "bindings/args.hpp"
#include "bindings/registry.hpp"
#include "lib/error.hpp"
#include "practice/crm_link.hpp"
#include "schema/runtime.hpp"

namespace vel::practice {
namespace {

namespace args = ::vel::ssa::args;

Json crmLinksJson(const std::vector<CrmLink>& links) {
  Json out = Json::array();
  for (const CrmLink& l : links) out.push_back(toJson(l));
  return out;
}

std::vector<CrmLink> crmLinksArg(const Json& a) {
  const Json* v = args::find(a, "links");
  return v ? crmLinksOf(*v) : std::vector<CrmLink>{};
}

CrmLinkProvider crmProviderArg(const Json& a) {
  CrmLinkProvider p{};
  if (!fromString(args::text(a, "provider"), p)) throw Error("The value of provider must be wealthbox or redtail.");
  return p;
}

// {links?} → CrmLink[]: the valid links of a stored value.
Json crmLinksOfExport(const Json& a) { return crmLinksJson(crmLinksArg(a)); }

// {links?, link} → CrmLink[]
Json withCrmLinkExport(const Json& a) {
  return crmLinksJson(withCrmLink(crmLinksArg(a), args::record(a, "link", parseCrmLink)));
}

// {links?, provider} → CrmLink[]
Json withoutCrmLinkExport(const Json& a) { return crmLinksJson(withoutCrmLink(crmLinksArg(a), crmProviderArg(a))); }

// {links?, provider, keys, now} → CrmLink[]
Json recordCrmSentExport(const Json& a) {
  std::vector<std::string> keys;
  for (const Json& k : args::list(a, "keys"))
    if (k.is_string()) keys.push_back(k.get<std::string>());
  return crmLinksJson(recordCrmSent(crmLinksArg(a), crmProviderArg(a), keys, args::text(a, "now")));
}

// CrmMeetingInput → CrmMeetingOperation[]
Json crmMeetingOperationsExport(const Json& a) {
  CrmMeetingInput input;
  schema::Context ctx;
  if (!parseCrmMeetingInput(a, input, ctx)) throw Error(args::recordIssuesReport("meeting", ctx.issues));
  Json out = Json::array();
  for (const CrmMeetingOperation& op : crmMeetingOperations(input)) out.push_back(toJson(op));
  return out;
}

}  // namespace

VEL_EXPORT("crmLinksOf", crmLinksOfExport);
VEL_EXPORT("withCrmLink", withCrmLinkExport);
VEL_EXPORT("withoutCrmLink", withoutCrmLinkExport);
VEL_EXPORT("recordCrmSent", recordCrmSentExport);
VEL_EXPORT("crmMeetingOperations", crmMeetingOperationsExport);

}  // namespace vel::practice
