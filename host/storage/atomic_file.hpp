#pragma once
// Every file the host writes is replaced whole: readers see the old contents or the
// new, never a torn mix, even when the machine stops in the middle.
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace vel::host {

// Replaces the file at `path` with `bytes`: writes a temporary sibling
// ("<name>.tmp-<8 hex digits>") in full, flushes it to disk, renames it over the
// target and flushes the folder. A path that is a symbolic link replaces the file
// the link leads to; an existing file must be writable and keeps its permission
// bits, a new one gets 0666 less the umask. The folder must exist.
//
// Returns the first failure (the old file then stays as it was and the temporary
// is gone), or an empty code. A failure of the last step, flushing the folder,
// comes after the rename: the new contents are in place but may not survive a
// crash.
//
// With `followLinks` false (paths a page names), a symbolic link at `path` is refused
// with ELOOP instead, as open() with O_NOFOLLOW refuses it: the write never leaves the
// folder the caller checked, even through a link whose target does not exist yet.
//
// With `mode` given, the file gets exactly those permission bits whether it existed or
// not (0600 for a secret only its owner may read); the temporary has them from the
// moment it is created, so the secret is never readable by others on the way.
[[nodiscard]] std::error_code write_file_atomically(const std::string& path, std::string_view bytes,
                                                    bool followLinks = true,
                                                    std::optional<unsigned> mode = std::nullopt);

// The same for a file that must not exist yet (a copy that must never replace anything):
// the whole temporary is linked in under the target name, which fails with EEXIST,
// leaving what is there untouched, when the name exists, a symbolic link included.
[[nodiscard]] std::error_code write_new_file_atomically(const std::string& path, std::string_view bytes);

}  // namespace vel::host
