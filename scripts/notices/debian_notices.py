#!/usr/bin/env python3
"""The Debian packages behind what Vel's executables carry, with their licences.

Prints a JSON list of notice rows: one per Debian package that supplies a library the
desktop host links (its NEEDED entries, located with ldd; before the host is built, the
libraries its build links, from pkg-config), a header compiled into both cores
(nlohmann/json, fmt) or the Emscripten runtime linked into the WebAssembly core. Each
row carries the package's DEP-5 copyright file as its licence text.

usage: debian_notices.py [host executable]
"""
import json
import os
import re
import shutil
import subprocess
import sys

# What the host's build links (host/CMakeLists.txt), for a tree where it is not built yet.
HOST_PKG_CONFIG = ["webkit2gtk-4.1", "gtk+-3.0", "libbrotlienc", "libbrotlidec", "libpcre2-8", "libcurl",
                   "openssl"]
CORE_HEADERS = ["/usr/include/nlohmann/json.hpp", "/usr/include/fmt/core.h"]


def run(*cmd):
    try:
        return subprocess.run(cmd, capture_output=True, text=True, check=False).stdout
    except OSError:
        return ""


def host_libraries(binary):
    """{soname: path} of the libraries the host's build links (pkg-config) and, once it
    is built, of every library the executable names (its NEEDED entries, found by ldd)."""
    out = build_libraries()
    if binary and os.path.exists(binary):
        needed = re.findall(r"^\s*NEEDED\s+(\S+)", run("objdump", "-p", binary), re.M)
        paths = dict(re.findall(r"^\s*(\S+) => (\S+)", run("ldd", binary), re.M))
        out.update({n: paths.get(n, "") for n in needed})
    return out


def build_libraries():
    names = set()
    for module in HOST_PKG_CONFIG:
        names.update(re.findall(r"-l(\S+)", run("pkg-config", "--libs-only-l", module)))
    cache = {}
    for line in run("ldconfig", "-p").splitlines():
        m = re.match(r"\s*(lib\S+\.so[.\d]*) \(([^)]*)\) => (\S+)", line)
        if m and ("x86-64" in m.group(2) or "64" not in m.group(2)):
            cache.setdefault(m.group(1), m.group(3))
    out = {}
    for name in sorted(names):
        sonames = [s for s in cache if s.startswith(f"lib{name}.so.")]
        if sonames:
            soname = sorted(sonames)[0]
            out[soname] = cache[soname]
    return out


def owner(path):
    """The Debian package that installed `path` (trying the merged-/usr spellings too)."""
    if not path:
        return None
    candidates = [path, os.path.realpath(path)]
    for p in list(candidates):
        if p.startswith("/usr/lib/"):
            candidates.append(p[4:])
        elif p.startswith("/lib/"):
            candidates.append("/usr" + p)
    for p in candidates:
        out = run("dpkg", "-S", p)
        m = re.match(r"^([^:,\s]+)(:\S+)?: ", out)
        if m:
            return m.group(1)
    return None


def dep5_license(text):
    """The licence of the `Files: *` stanza of a DEP-5 copyright file, else of its first stanza."""
    stanzas = re.split(r"\n\s*\n", text)
    first = None
    for s in stanzas:
        files = re.search(r"^Files:\s*(.+)$", s, re.M)
        lic = re.search(r"^License:\s*(\S.*)$", s, re.M)
        if files and lic:
            if files.group(1).strip() == "*":
                return lic.group(1).strip()
            first = first or lic.group(1).strip()
    return first or "See the copyright file"


def package_row(pkg, covers):
    fields = run("dpkg-query", "-W", "-f", "${Version}\t${Maintainer}\t${Homepage}", pkg).split("\t")
    version, maintainer, homepage = (fields + ["", "", ""])[:3]
    copyright_file = f"/usr/share/doc/{pkg}/copyright"
    text = ""
    if os.path.exists(copyright_file):
        with open(copyright_file, encoding="utf-8", errors="replace") as f:
            text = f.read().strip()
    return {
        "name": pkg,
        "version": version,
        "license": dep5_license(text) if text else "",
        "publisher": re.sub(r"\s*<.*$", "", maintainer).strip(),
        "repository": homepage if homepage.startswith("https://") else "",
        "licenseText": text,
        "origin": "debian",
        "covers": sorted(covers),
    }


def main():
    binary = sys.argv[1] if len(sys.argv) > 1 else None
    covers = {}
    for soname, path in host_libraries(binary).items():
        pkg = owner(path)
        if pkg:
            covers.setdefault(pkg, set()).add(soname)
    for header in CORE_HEADERS:
        pkg = owner(header)
        if pkg:
            covers.setdefault(pkg, set()).add(header.replace("/usr/include/", ""))
    emcc = shutil.which("emcc")
    pkg = owner(emcc) if emcc else None
    if pkg:
        covers.setdefault(pkg, set()).add("Emscripten runtime")
    rows = [package_row(p, c) for p, c in sorted(covers.items())]
    json.dump(rows, sys.stdout, indent=1)


if __name__ == "__main__":
    main()
