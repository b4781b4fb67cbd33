#!/usr/bin/env python3
"""Writes C++ records and TypeScript declarations from the YAML schema files.

    generate.py --cpp OUT_DIR SCHEMA_DIR   C++ for one folder core/<area>/schema/
    generate.py --ts OUT_DIR               TypeScript for every core/*/schema/ folder
    generate.py --list SCHEMA_DIR          the C++ files --cpp would write (for CMake)
    generate.py --binary AREA::RECORD FUNCTION JSON OUT_CPP
                                           C++ holding a record checked at build time in a
                                           binary form, `FUNCTION()` reading it back and
                                           `FUNCTIONText()` its JSON text as the core writes it

The YAML format and the C++ mapping are described in core/schema/README.md.
"""
from __future__ import annotations

import argparse
import json
import math
import os
import re
import struct
import sys
from dataclasses import dataclass, field
from pathlib import Path

import yaml

CORE_DIR = Path(__file__).resolve().parent.parent
SCALARS = {"number", "integer", "boolean", "string", "date", "timestamp", "json"}
FIELD_KEYS = {
    "type", "optional", "nullable", "default", "fallback", "min", "max", "exclusiveMin", "exclusiveMax",
    "minLength", "maxLength", "pattern", "message", "minItems", "maxItems", "items", "values", "value",
    "name", "doc", "inputOptional",
}
# Keys of the fields of output records (a file with `output: true`): what the core
# computes and writes, never parses.
OUTPUT_FIELD_KEYS = {"write", "writeIf", "writeItemIf", "inline", "keys", "member", "infiniteAsNull"}
CPP_KEYWORDS = {
    "alignas", "alignof", "and", "and_eq", "asm", "auto", "bitand", "bitor", "bool", "break", "case", "catch",
    "char", "class", "compl", "const", "constexpr", "const_cast", "continue", "decltype", "default", "delete",
    "do", "double", "dynamic_cast", "else", "enum", "explicit", "export", "extern", "false", "float", "for",
    "friend", "goto", "if", "inline", "int", "long", "mutable", "namespace", "new", "noexcept", "not", "not_eq",
    "nullptr", "operator", "or", "or_eq", "private", "protected", "public", "register", "reinterpret_cast",
    "return", "short", "signed", "sizeof", "static", "static_assert", "static_cast", "struct", "switch",
    "template", "this", "throw", "true", "try", "typedef", "typeid", "typename", "union", "unsigned", "using",
    "virtual", "void", "volatile", "while", "xor", "xor_eq", "char8_t", "concept", "consteval", "constinit",
    "co_await", "co_return", "co_yield", "requires", "NULL", "EOF", "DOMAIN",
}


class SchemaError(Exception):
    pass


# ---------------------------------------------------------------------------
# Model


@dataclass
class TypeRef:
    """A value type: a scalar, a literal, a named type, or a list/map of another."""
    kind: str                      # scalar name | literal | named | list | map
    name: str = ""                 # named: the type's name
    item: "Spec | None" = None     # list/map: the element
    literal: object = None


@dataclass
class Spec:
    """A value with its rules (a field, or the element of a list or map)."""
    type: TypeRef
    optional: bool = False
    nullable: bool = False
    has_default: bool = False
    default: object = None
    has_fallback: bool = False
    fallback: object = None
    rules: dict = field(default_factory=dict)
    input_optional: bool = False
    # output records only
    write: bool = True              # false: a member of the record the JSON form leaves out
    write_if: str | None = None     # positive | nonZero | nonEmpty | <field> | <field> ==/!= <value>
    item_write_if: str | None = None  # the same, on a field of each list element
    inline: bool = False            # a record whose keys are written into the enclosing object
    keys: str | None = None         # an enumeration: a fixed array written as an object with its values as keys
    member: str | None = None       # the C++ member, when not the JSON key
    infinite_as_null: bool = False  # an infinite number, written (as JavaScript does) as null


@dataclass
class Field:
    name: str
    spec: Spec


@dataclass
class Enum:
    name: str
    values: list
    file: "SchemaFile"
    message: str | None = None
    # An enumeration the computation already has: its C++ type, the function giving
    # a value's text, and the header declaring both. No C++ is written for it.
    cpp: str | None = None
    text: str | None = None
    header: str | None = None
    text_header: str | None = None  # where the text function is declared, when not in `header`
    # The words a screen shows for each value, when the file gives them: one table read
    # by the core (`label(value)`) and the page (`<Name>Labels`).
    labels: dict | None = None


@dataclass
class Record:
    name: str
    fields: list
    file: "SchemaFile"
    id_prefix: str | None = None
    id_label: str = ""
    prepare: str | None = None
    refine: str | None = None
    finish: str | None = None
    export: str | None = None
    # Copy, move, destruction and comparison compiled once, in the generated source,
    # rather than inline in every file that copies the record: for large records
    # (the plan) the inline copies cost most of a file's compile time.
    out_of_line: bool = False


@dataclass
class Union:
    name: str
    discriminator: str
    variants: list
    default: str | None
    file: "SchemaFile"
    id_prefix: str | None = None
    id_label: str = ""
    prepare: str | None = None
    export: str | None = None


@dataclass
class SchemaFile:
    path: Path
    stem: str
    namespace: str
    imports: list = field(default_factory=list)
    types: list = field(default_factory=list)  # in file order
    output: bool = False  # records the core computes and writes: no parser, a text writer
    functions: list = field(default_factory=list)  # boundary functions: (name, args fields, result spec)


class Registry:
    def __init__(self):
        self.types: dict[tuple[str, str], object] = {}  # (namespace, name) -> Enum|Record|Union
        self.files: dict[str, list[SchemaFile]] = {}
        self.test_namespaces: set[str] = set()

    def add(self, t):
        key = (t.file.namespace, t.name)
        if key in self.types:
            raise SchemaError(f"{t.file.path}: type {t.name} is defined twice in namespace {t.file.namespace}")
        self.types[key] = t

    def lookup(self, name: str, where: SchemaFile):
        if (where.namespace, name) in self.types:
            return self.types[(where.namespace, name)]
        for ns in where.imports:
            if (ns, name) in self.types:
                return self.types[(ns, name)]
        raise SchemaError(f"{where.path}: unknown type {name}")


def pascal(text: str) -> str:
    return re.sub(r"(^|[^A-Za-z0-9])([A-Za-z0-9])", lambda m: m.group(2).upper(), text)


def enumerator(value: str) -> str:
    name = re.sub(r"[^A-Za-z0-9_]", "_", value)
    if not name or name[0].isdigit():
        name = "_" + name
    if name in CPP_KEYWORDS:
        name += "_"
    return name


def member(name: str) -> str:
    """The C++ member for a JSON key: the key itself, with "_" after a C++ keyword."""
    return name + "_" if name in CPP_KEYWORDS else name


def parse_type_expr(text: str, where: str) -> TypeRef:
    text = text.strip()
    m = re.fullmatch(r"(list|map)<(.+)>", text)
    if m:
        inner = Spec(type=parse_type_expr(m.group(2), where))
        return TypeRef(kind=m.group(1), item=inner)
    if text in SCALARS:
        return TypeRef(kind=text)
    if text in ("list", "map", "literal", "enum"):
        return TypeRef(kind=text)
    if re.fullmatch(r"[A-Z][A-Za-z0-9]*", text):
        return TypeRef(kind="named", name=text)
    raise SchemaError(f"{where}: cannot read the type '{text}'")


def parse_spec(raw, where: str, record: str, fname: str, file: SchemaFile, inline_enums: list) -> Spec:
    if isinstance(raw, str):
        raw = {"type": raw}
    if not isinstance(raw, dict):
        raise SchemaError(f"{where}: a field is a type name or a mapping")
    unknown = set(raw) - FIELD_KEYS - (OUTPUT_FIELD_KEYS if file.output else set())
    if unknown:
        raise SchemaError(f"{where}: unknown keys {sorted(unknown)}")
    if "type" not in raw:
        if "values" in raw:
            raw = {**raw, "type": "enum"}
        elif "value" in raw:
            raw = {**raw, "type": "literal"}
        else:
            raise SchemaError(f"{where}: no type")
    t = parse_type_expr(str(raw["type"]), where)
    if t.kind == "enum":
        values = raw.get("values")
        if not isinstance(values, list) or not values:
            raise SchemaError(f"{where}: an inline enum needs a list of values")
        name = raw.get("name") or (record + pascal(fname))
        inline_enums.append(Enum(name=name, values=[str(v) for v in values], file=file))
        t = TypeRef(kind="named", name=name)
    elif "values" in raw:
        raise SchemaError(f"{where}: 'values' belongs to type enum")
    if t.kind == "literal":
        if "value" not in raw:
            raise SchemaError(f"{where}: a literal needs its value")
        t.literal = raw["value"]
        if not isinstance(t.literal, (str, int, float, bool)):
            raise SchemaError(f"{where}: a literal is text, a number or a boolean")
    if t.kind in ("list", "map"):
        items_raw = raw.get("items")
        if t.item is None:
            if items_raw is None:
                raise SchemaError(f"{where}: {t.kind} needs 'items' or the form {t.kind}<T>")
            t.item = parse_spec(items_raw, where + ".items", record, fname + "Item", file, inline_enums)
        elif items_raw is not None:
            extra = items_raw if isinstance(items_raw, dict) else {}
            merged = {"type": type_text(t.item.type), **extra}
            t.item = parse_spec(merged, where + ".items", record, fname + "Item", file, inline_enums)
        if t.item.optional or t.item.has_default or t.item.has_fallback:
            raise SchemaError(f"{where}: list and map elements take no optional, default or fallback")
    elif "items" in raw:
        raise SchemaError(f"{where}: 'items' belongs to list and map")
    spec = Spec(type=t)
    spec.optional = bool(raw.get("optional", False))
    spec.nullable = bool(raw.get("nullable", False))
    spec.input_optional = bool(raw.get("inputOptional", False))
    if "default" in raw:
        spec.has_default, spec.default = True, raw["default"]
    if "fallback" in raw:
        spec.has_fallback, spec.fallback = True, raw["fallback"]
    if spec.optional and spec.has_default:
        raise SchemaError(f"{where}: a field is optional or has a default, not both")
    for key in ("min", "max", "exclusiveMin", "exclusiveMax", "minLength", "maxLength", "pattern", "message",
                "minItems", "maxItems"):
        if key in raw:
            spec.rules[key] = raw[key]
    spec.write = bool(raw.get("write", True))
    spec.write_if = raw.get("writeIf")
    spec.item_write_if = raw.get("writeItemIf")
    spec.inline = bool(raw.get("inline", False))
    spec.keys = raw.get("keys")
    spec.member = raw.get("member")
    spec.infinite_as_null = bool(raw.get("infiniteAsNull", False))
    if spec.item_write_if and t.kind != "list":
        raise SchemaError(f"{where}: writeItemIf belongs to lists")
    if spec.keys and t.kind != "number":
        raise SchemaError(f"{where}: keys takes a number field")
    return spec


def type_text(t: TypeRef) -> str:
    if t.kind in ("list", "map"):
        return f"{t.kind}<{type_text(t.item.type)}>"
    if t.kind == "named":
        return t.name
    return t.kind


def hook_spec(raw: dict, where: str):
    spec = raw.get("id")
    if spec is None:
        return None, ""
    if not isinstance(spec, dict) or "prefix" not in spec:
        raise SchemaError(f"{where}: id takes {{prefix, label}}")
    return str(spec["prefix"]), str(spec.get("label", ""))


def load_file(path: Path, namespace: str, registry: Registry) -> SchemaFile:
    with open(path, encoding="utf-8") as fh:
        doc = yaml.safe_load(fh) or {}
    if not isinstance(doc, dict):
        raise SchemaError(f"{path}: the file is a mapping with 'types'")
    sf = SchemaFile(path=path, stem=path.stem, namespace=namespace, imports=list(doc.get("imports", []) or []),
                    output=bool(doc.get("output", False)))
    if sf.stem == namespace:
        raise SchemaError(f"{path}: a schema file may not be named after its namespace ({namespace}.gen.hpp "
                          "is the header that includes them all)")
    unknown = set(doc) - {"imports", "types", "doc", "output", "functions"}
    if unknown:
        raise SchemaError(f"{path}: unknown top-level keys {sorted(unknown)}")
    for name, raw in (doc.get("types") or {}).items():
        where = f"{path}:{name}"
        if not re.fullmatch(r"[A-Z][A-Za-z0-9]*", str(name)):
            raise SchemaError(f"{where}: type names are PascalCase")
        if not isinstance(raw, dict):
            raise SchemaError(f"{where}: a type is a mapping")
        inline: list[Enum] = []
        if "enum" in raw:
            t = Enum(name=name, values=[str(v) for v in raw["enum"]], file=sf, message=raw.get("message"),
                     cpp=raw.get("cpp"), text=raw.get("text"), header=raw.get("header"),
                     text_header=raw.get("textHeader"), labels=raw.get("labels"))
            if (t.cpp is None) != (t.text is None) or (t.cpp is None) != (t.header is None):
                raise SchemaError(f"{where}: an existing enumeration names its cpp type, text function and header")
            if t.labels is not None:
                if not isinstance(t.labels, dict) or [str(k) for k in t.labels] != t.values:
                    raise SchemaError(f"{where}: labels name every value once, in the enumeration's order")
                t.labels = {str(k): str(v) for k, v in t.labels.items()}
        elif "union" in raw:
            prefix, label = hook_spec(raw, where)
            t = Union(name=name, discriminator=str(raw["union"]), variants=list(raw.get("variants") or []),
                      default=raw.get("default"), file=sf, id_prefix=prefix, id_label=label,
                      prepare=raw.get("prepare"), export=raw.get("export"))
            if not t.variants:
                raise SchemaError(f"{where}: a union needs variants")
        elif "fields" in raw:
            prefix, label = hook_spec(raw, where)
            fields = []
            for fname, fraw in (raw["fields"] or {}).items():
                fields.append(Field(str(fname), parse_spec(fraw, f"{where}.{fname}", name, str(fname), sf, inline)))
            out_of_line = raw.get("outOfLine", False)
            if not isinstance(out_of_line, bool):
                raise SchemaError(f"{where}: outOfLine is true or false")
            t = Record(name=name, fields=fields, file=sf, id_prefix=prefix, id_label=label,
                       prepare=raw.get("prepare"), refine=raw.get("refine"), finish=raw.get("finish"),
                       export=raw.get("export"), out_of_line=out_of_line)
        else:
            raise SchemaError(f"{where}: a type has 'fields', 'enum' or 'union'")
        for e in inline:
            registry.add(e)
            sf.types.append(e)
        registry.add(t)
        sf.types.append(t)
    # Boundary functions: their arguments and result, for the TypeScript facades.
    for name, raw in (doc.get("functions") or {}).items():
        where = f"{path}:functions.{name}"
        if not isinstance(raw, dict) or "result" not in raw:
            raise SchemaError(f"{where}: a function has 'args' (fields) and 'result' (a type)")
        inline: list[Enum] = []
        args = [Field(str(a), parse_spec(araw, f"{where}.args.{a}", pascal(str(name)) + "Args", str(a), sf, inline))
                for a, araw in (raw.get("args") or {}).items()]
        result = parse_spec(raw["result"], f"{where}.result", pascal(str(name)) + "Result", "value", sf, inline)
        if inline:
            raise SchemaError(f"{where}: name the enumerations a function uses as types")
        sf.functions.append((str(name), args, result))
    return sf


def load_all() -> Registry:
    registry = Registry()
    dirs = (sorted(CORE_DIR.glob("*/schema")) + sorted(CORE_DIR.glob("rules/*/schema")) +
            sorted(CORE_DIR.glob("tests/*/*/schema")))
    for schema_dir in dirs:
        yamls = sorted(schema_dir.glob("*.yaml"))
        if not yamls:
            continue
        ns = schema_dir.parent.name
        if ns in registry.files:
            raise SchemaError(f"{schema_dir}: namespace {ns} is already taken by another schema folder")
        if "tests" in schema_dir.relative_to(CORE_DIR).parts:
            registry.test_namespaces.add(ns)
        registry.files[ns] = [load_file(p, ns, registry) for p in yamls]
    for files in registry.files.values():
        for sf in files:
            for ns in sf.imports:
                if ns not in registry.files:
                    raise SchemaError(f"{sf.path}: imports unknown namespace {ns}")
            for t in sf.types:
                check_type(t, registry)
    return registry


def each_spec(spec: Spec):
    yield spec
    if spec.type.item is not None:
        yield from each_spec(spec.type.item)


def check_type(t, registry: Registry):
    if isinstance(t, Union):
        seen = set()
        for v in t.variants:
            rec = registry.lookup(v, t.file)
            if not isinstance(rec, Record):
                raise SchemaError(f"{t.file.path}:{t.name}: variant {v} is not a record")
            disc = next((f for f in rec.fields if f.name == t.discriminator), None)
            if disc is None or disc.spec.type.kind != "literal":
                raise SchemaError(f"{t.file.path}:{t.name}: variant {v} needs a literal field '{t.discriminator}'")
            if disc.spec.type.literal in seen:
                raise SchemaError(f"{t.file.path}:{t.name}: two variants share '{disc.spec.type.literal}'")
            seen.add(disc.spec.type.literal)
            if v == t.default and not disc.spec.has_default:
                disc.spec.has_default, disc.spec.default = True, disc.spec.type.literal
        if t.default is not None and t.default not in t.variants:
            raise SchemaError(f"{t.file.path}:{t.name}: the default {t.default} is not one of its variants")
    elif isinstance(t, Record):
        names = set()
        for f in t.fields:
            if f.name in names:
                raise SchemaError(f"{t.file.path}:{t.name}: field {f.name} twice")
            names.add(f.name)
            for s in each_spec(f.spec):
                if s.type.kind == "named":
                    registry.lookup(s.type.name, t.file)


# ---------------------------------------------------------------------------
# C++


def cpp_string(text: str) -> str:
    out = ['"']
    for ch in text:
        if ch == '"':
            out.append('\\"')
        elif ch == "\\":
            out.append("\\\\")
        elif ch == "\n":
            out.append("\\n")
        elif ord(ch) < 0x20:
            out.append(f"\\x{ord(ch):02x}\"\"")
        elif ch == "?":
            out.append("\\?")  # no trigraphs, ever
        else:
            out.append(ch)
    out.append('"')
    return "".join(out)


def cpp_number(v) -> str:
    if isinstance(v, bool) or not isinstance(v, (int, float)) or not math.isfinite(float(v)):
        raise SchemaError(f"{v!r} is not a finite number")
    text = repr(float(v))
    return text


class CppWriter:
    def __init__(self, registry: Registry, sf: SchemaFile):
        self.reg = registry
        self.sf = sf
        self.counter = 0
        self.statics: list[str] = []

    def qualified(self, t) -> str:
        if t.file.namespace == self.sf.namespace:
            return t.name
        return f"::vel::{t.file.namespace}::{t.name}"

    def lookup(self, name):
        return self.reg.lookup(name, self.sf)

    # C++ type of a value (without the field's optional/nullable wrapper)
    def value_type(self, t: TypeRef) -> str:
        k = t.kind
        if k == "number":
            return "double"
        if k == "integer":
            return "int64_t"
        if k == "boolean":
            return "bool"
        if k in ("string", "date", "timestamp"):
            return "std::string"
        if k == "json":
            return "::vel::Json"
        if k == "literal":
            v = t.literal
            if isinstance(v, bool):
                return "bool"
            if isinstance(v, (int, float)):
                return "double"
            return "std::string"
        if k == "named":
            target = self.lookup(t.name)
            if isinstance(target, Enum) and target.cpp:
                return target.cpp
            return self.qualified(target)
        if k == "list":
            return f"std::vector<{self.element_type(t.item)}>"
        if k == "map":
            return f"::vel::schema::OrderedMap<{self.element_type(t.item)}>"
        raise SchemaError(f"type {k}")

    def element_type(self, s: Spec) -> str:
        inner = self.value_type(s.type)
        return f"std::optional<{inner}>" if s.nullable else inner

    def member_type(self, s: Spec) -> str:
        inner = self.value_type(s.type)
        if s.keys:
            return f"std::array<{inner}, {len(self.keys_of(s))}>"
        if s.optional and s.nullable:
            return f"::vel::schema::Maybe<{inner}>"
        if s.optional or s.nullable:
            return f"std::optional<{inner}>"
        return inner

    # A C++ expression of the value `v` of type `t` (defaults and fallbacks).
    def value_expr(self, t: TypeRef, v, where: str) -> str:
        k = t.kind
        try:
            if k == "number":
                return cpp_number(v)
            if k == "integer":
                if isinstance(v, bool) or not isinstance(v, int):
                    raise SchemaError("not an integer")
                return f"int64_t{{{v}}}"
            if k == "boolean":
                if not isinstance(v, bool):
                    raise SchemaError("not a boolean")
                return "true" if v else "false"
            if k in ("string", "date", "timestamp"):
                if not isinstance(v, str):
                    raise SchemaError("not text")
                return f"std::string({cpp_string(v)})"
            if k == "json":
                return f"::vel::parseJsonText({cpp_string(json.dumps(v))})"
            if k == "literal":
                if v != t.literal:
                    raise SchemaError("not the literal")
                return self.literal_expr(t.literal)
            if k == "named":
                target = self.lookup(t.name)
                if isinstance(target, Enum):
                    if v not in target.values:
                        raise SchemaError(f"{v!r} is not a value of {t.name}")
                    return f"{target.cpp or self.qualified(target)}::{enumerator(v)}"
                if isinstance(target, Record):
                    if not isinstance(v, dict):
                        raise SchemaError("a record default is a mapping")
                    if not v:
                        return f"{self.qualified(target)}{{}}"
                    parts = [f"{self.qualified(target)} r{{}};"]
                    for key, sub in v.items():
                        f = next((f for f in target.fields if f.name == key), None)
                        if f is None:
                            raise SchemaError(f"{target.name} has no field {key}")
                        parts.append(f"r.{member(f.name)} = {self.member_value_expr(f.spec, sub, where)};")
                    return "[] { " + " ".join(parts) + " return r; }()"
                if isinstance(target, Union):
                    if not isinstance(v, dict):
                        raise SchemaError("a union default is a mapping")
                    chosen = None
                    for name in target.variants:
                        rec = self.lookup(name)
                        disc = next(f for f in rec.fields if f.name == target.discriminator)
                        if disc.spec.type.literal == v.get(target.discriminator, None) or (
                                target.discriminator not in v and name == target.default):
                            chosen = rec
                    if chosen is None:
                        raise SchemaError(f"no variant of {target.name} matches")
                    inner = self.value_expr(TypeRef(kind="named", name=chosen.name), v, where)
                    return f"{self.qualified(target)}{{{inner}}}"
            if k == "list":
                if not isinstance(v, list):
                    raise SchemaError("a list default is a list")
                elems = ", ".join(self.element_expr(t.item, e, where) for e in v)
                return f"{self.value_type(t)}{{{elems}}}"
            if k == "map":
                if not isinstance(v, dict):
                    raise SchemaError("a map default is a mapping")
                elems = ", ".join(
                    f"{{std::string({cpp_string(str(key))}), {self.element_expr(t.item, e, where)}}}"
                    for key, e in v.items())
                return f"{self.value_type(t)}{{{{{elems}}}}}"
        except SchemaError as e:
            raise SchemaError(f"{where}: value {v!r}: {e}") from None
        raise SchemaError(f"{where}: cannot write a value of type {k}")

    def element_expr(self, s: Spec, v, where) -> str:
        if v is None:
            if not s.nullable:
                raise SchemaError(f"{where}: null in a list of non-nullable values")
            return f"{self.element_type(s)}{{}}"
        inner = self.value_expr(s.type, v, where)
        return f"{self.element_type(s)}{{{inner}}}" if s.nullable else inner

    def member_value_expr(self, s: Spec, v, where) -> str:
        mt = self.member_type(s)
        if v is None:
            if not s.nullable:
                raise SchemaError(f"{where}: null for a field that is not nullable")
            return f"{mt}::null()" if s.optional else "std::nullopt"
        inner = self.value_expr(s.type, v, where)
        if s.optional or s.nullable:
            return f"{mt}({inner})"
        return inner

    def literal_expr(self, v) -> str:
        if isinstance(v, bool):
            return "true" if v else "false"
        if isinstance(v, (int, float)):
            return cpp_number(v)
        return f"std::string({cpp_string(v)})"

    # A rule object (static) for a value of type t with rules; returns its name.
    def rule(self, s: Spec, where: str) -> str:
        t, r = s.type, s.rules
        msg = f"{cpp_string(r['message'])}" if "message" in r else "nullptr"

        def bounds():
            if "min" in r and "exclusiveMin" in r:
                raise SchemaError(f"{where}: min and exclusiveMin together")
            if "max" in r and "exclusiveMax" in r:
                raise SchemaError(f"{where}: max and exclusiveMax together")
            parts = []  # in the order the rule declares its members
            low = r.get("min", r.get("exclusiveMin"))
            high = r.get("max", r.get("exclusiveMax"))
            if low is not None:
                parts.append(f".min = {cpp_number(low)}")
            if high is not None:
                parts.append(f".max = {cpp_number(high)}")
            if "exclusiveMin" in r:
                parts.append(".exclusiveMin = true")
            if "exclusiveMax" in r:
                parts.append(".exclusiveMax = true")
            parts.append(f".message = {msg}")
            return ", ".join(parts)

        allowed = {"message"}
        k = t.kind
        if k == "number":
            allowed |= {"min", "max", "exclusiveMin", "exclusiveMax"}
            decl = f"::vel::schema::NumberRule{{{bounds()}}}"
        elif k == "integer":
            allowed |= {"min", "max", "exclusiveMin", "exclusiveMax"}
            decl = f"::vel::schema::IntegerRule{{{bounds()}}}"
        elif k == "boolean":
            decl = "::vel::schema::BooleanRule{}"
        elif k == "string":
            allowed |= {"minLength", "maxLength", "pattern"}
            parts = []
            for key in ("minLength", "maxLength"):
                if key in r:
                    parts.append(f".{key} = {int(r[key])}")
            if "pattern" in r:
                pname = self.static_name("pattern")
                self.statics.append(
                    f"const std::regex {pname}({cpp_string(r['pattern'])}, std::regex::ECMAScript);")
                parts.append(f".pattern = &{pname}")
            parts.append(f".message = {msg}")
            decl = f"::vel::schema::StringRule{{{', '.join(parts)}}}"
        elif k == "date":
            decl = f"::vel::schema::DateRule{{.message = {msg}}}"
        elif k == "timestamp":
            decl = f"::vel::schema::TimestampRule{{.message = {msg}}}"
        elif k == "json":
            decl = "::vel::schema::AnyRule{}"
        elif k == "literal":
            v = t.literal
            if isinstance(v, bool):
                decl = f"::vel::schema::LiteralBooleanRule{{{'true' if v else 'false'}}}"
            elif isinstance(v, (int, float)):
                decl = f"::vel::schema::LiteralNumberRule{{{cpp_number(v)}}}"
            else:
                decl = f"::vel::schema::LiteralStringRule{{{cpp_string(v)}}}"
        elif k == "named":
            decl = f"::vel::schema::NamedRule<{self.value_type(t)}>{{}}"
        elif k in ("list", "map"):
            item = self.rule(t.item, where)
            if t.item.nullable:
                item_type = f"::vel::schema::NullableRule<decltype({item})>"
                item = f"{item_type}{{{item}}}"
            if k == "list":
                allowed |= {"minItems", "maxItems"}
                parts = [f".item = {item}"]
                for key in ("minItems", "maxItems"):
                    if key in r:
                        parts.append(f".{key} = {int(r[key])}")
                parts.append(f".message = {msg}")
                decl = f"::vel::schema::ListRule<decltype({item})>{{{', '.join(parts)}}}"
            else:
                decl = f"::vel::schema::MapRule<decltype({item})>{{.item = {item}}}"
        else:
            raise SchemaError(f"{where}: type {k}")
        extra = set(r) - allowed
        if extra:
            raise SchemaError(f"{where}: {sorted(extra)} do not apply to {type_text(t)}")
        name = self.static_name("rule")
        self.statics.append(f"const auto {name} = {decl};")
        return name

    # File-local names carry the schema file's stem, so that generated sources compiled
    # together as one unit (a unity build) do not collide.
    def static_name(self, base: str) -> str:
        self.counter += 1
        stem = "".join(part.capitalize() for part in self.sf.stem.split("_"))
        return f"k{stem}{base.capitalize()}{self.counter}"

    # -- dependency order inside the file
    def deps(self, t) -> list:
        out = []
        if isinstance(t, Record):
            for f in t.fields:
                for s in each_spec(f.spec):
                    if s.type.kind == "named":
                        out.append(self.lookup(s.type.name))
        elif isinstance(t, Union):
            out = [self.lookup(v) for v in t.variants]
        return out

    def ordered_types(self) -> list:
        done, order, active = set(), [], set()

        def visit(t):
            if id(t) in done or t.file is not self.sf:
                return
            if id(t) in active:
                raise SchemaError(f"{self.sf.path}: {t.name} refers to itself")
            active.add(id(t))
            for d in self.deps(t):
                visit(d)
            active.discard(id(t))
            done.add(id(t))
            order.append(t)

        for t in self.sf.types:
            visit(t)
        return order

    def included_files(self) -> list:
        files = []
        for t in self.sf.types:
            for d in self.deps(t):
                if isinstance(d, Enum) and d.cpp:
                    continue
                if d.file is not self.sf and d.file not in files:
                    files.append(d.file)
        return files

    def external_headers(self) -> list:
        headers = []
        for t in self.sf.types:
            for d in self.deps(t) + [t]:
                if isinstance(d, Enum) and d.header and d.header not in headers:
                    headers.append(d.header)
        return headers

    # -- header
    def header(self) -> str:
        ns = self.sf.namespace
        src = os.path.relpath(self.sf.path, CORE_DIR.parent)
        lines = [
            "#pragma once",
            f"// Generated by core/schema/generate.py from {src}. Do not edit.",
            "#include <cstdint>",
            "#include <optional>",
            "#include <string>",
            "#include <string_view>",
            "#include <variant>",
            "#include <vector>",
            "",
            '#include "lib/json.hpp"',
            '#include "schema/runtime.hpp"',
        ]
        if self.sf.output:
            lines.insert(lines.index("#include <cstdint>"), "#include <array>")
            lines.append('#include "schema/text_writer.hpp"')
        for f in self.included_files():
            lines.append(f'#include "{f.namespace}/{f.stem}.gen.hpp"')
        for h in self.external_headers():
            lines.append(f'#include "{h}"')
        lines += ["", f"namespace vel::{ns} {{", ""]
        for t in self.ordered_types():
            if isinstance(t, Enum) and t.cpp:
                if t.labels is not None:
                    lines += [f"std::string_view label({t.cpp} value);  // the words a screen shows", ""]
                continue
            if isinstance(t, Enum):
                lines += self.enum_decl(t)
                if t.labels is not None:
                    lines.append(f"std::string_view label({t.name} value);  // the words a screen shows")
            elif isinstance(t, Record):
                lines += self.record_decl(t)
            else:
                lines += self.union_decl(t)
            lines.append("")
        lines.append(f"}}  // namespace vel::{ns}")
        lines.append("")
        return "\n".join(lines)

    def enum_decl(self, e: Enum) -> list:
        names = [enumerator(v) for v in e.values]
        if len(set(names)) != len(names):
            raise SchemaError(f"{e.file.path}:{e.name}: two values map to one C++ name")
        return [
            f"enum class {e.name} {{ {', '.join(names)} }};",
            f"std::string_view toString({e.name} value);",
            f"bool fromString(std::string_view text, {e.name}& out);",
            f"const std::vector<{e.name}>& all{e.name}Values();",
            f"bool parseValue(const ::vel::Json& in, {e.name}& out, ::vel::schema::Context& ctx);",
            f"inline ::vel::Json toJson({e.name} value) {{ return ::vel::Json(std::string(toString(value))); }}",
        ]

    def record_decl(self, r: Record) -> list:
        lines = [f"struct {r.name} {{"]
        if r.out_of_line:
            n = r.name
            lines += [f"  {n}();", f"  {n}(const {n}&);", f"  {n}({n}&&) noexcept;",
                      f"  {n}& operator=(const {n}&);", f"  {n}& operator=({n}&&) noexcept;", f"  ~{n}();"]
        for f in r.fields:
            init = "{}"
            s = f.spec
            if r.file.output and s.type.kind == "literal":
                continue  # written as the constant it is
            if s.has_default:
                init = " = " + self.member_value_expr(s, s.default, f"{r.name}.{f.name}")
            elif s.type.kind == "literal" and not s.optional and not s.nullable:
                init = " = " + self.literal_expr(s.type.literal)
            lines.append(f"  {self.member_type(s)} {s.member or member(f.name)}{init};")
        if r.out_of_line:
            lines.append(f"  bool operator==(const {r.name}&) const;")
        else:
            lines.append(f"  bool operator==(const {r.name}&) const = default;")
        lines.append("};")
        if r.file.output:
            lines += self.writer_decls(r.name)
            return lines
        lines += self.parse_decls(r.name)
        if r.prepare:
            lines.append(f"// Hand-written: runs on the raw input first; true when it filled `out`.")
            lines.append(f"bool {r.prepare}(const ::vel::Json& in, ::vel::Json& out, ::vel::schema::Context& ctx);")
        if r.refine:
            lines.append(f"// Hand-written cross-field rules; add issues to ctx.")
            lines.append(f"void {r.refine}(const {r.name}& value, ::vel::schema::Context& ctx);")
        if r.finish:
            lines.append(f"// Hand-written step after validation.")
            lines.append(f"void {r.finish}({r.name}& value, ::vel::schema::Context& ctx);")
        return lines

    def union_decl(self, u: Union) -> list:
        variants = ", ".join(self.qualified(self.lookup(v)) for v in u.variants)
        lines = [
            f"struct {u.name} {{",
            f"  std::variant<{variants}> value;",
            f"  bool operator==(const {u.name}&) const = default;",
            "};",
        ]
        lines += self.parse_decls(u.name)
        if u.prepare:
            lines.append(f"bool {u.prepare}(const ::vel::Json& in, ::vel::Json& out, ::vel::schema::Context& ctx);")
        return lines

    def writer_decls(self, name: str) -> list:
        return [
            f"// Writes the record as JSON text, the way JSON.stringify writes it.",
            f"void writeJson(std::string& out, const {name}& value);",
            f"// Writes the record's keys without braces; `more`: a key precedes. Returns whether one now does.",
            f"bool writeJsonMembers(std::string& out, const {name}& value, bool more);",
            f"std::string jsonText(const {name}& value);",
            f"::vel::Json toJson(const {name}& value);",
        ]

    # -- the text writer of output records
    def keys_of(self, s: Spec) -> list:
        target = self.lookup(s.keys)
        if not isinstance(target, Enum):
            raise SchemaError(f"{self.sf.path}: keys names an enumeration, not {s.keys}")
        return target.values

    def write_call(self, t: TypeRef, expr: str, spec: Spec | None = None) -> list:
        """Statements writing the value `expr` of type `t`."""
        k = t.kind
        if spec is not None and spec.keys:
            keys = self.keys_of(spec)
            body = []
            for i, key in enumerate(keys):
                body.append(f"  ::vel::schema::writeRaw(out, {cpp_string(('{' if i == 0 else ',') + json.dumps(key) + ':')});")
                body += ["  " + x for x in self.write_call(t, f"({expr})[{i}]")]
            return body + ["  out += '}';"]
        if k == "number":
            return [f"::vel::schema::writeNumber(out, {expr});"]
        if k == "integer":
            return [f"::vel::schema::writeInteger(out, {expr});"]
        if k == "boolean":
            return [f"::vel::schema::writeBoolean(out, {expr});"]
        if k in ("string", "date", "timestamp"):
            return [f"::vel::schema::writeString(out, {expr});"]
        if k == "json":
            return [f"out += ::vel::toJsonText({expr});"]
        if k == "literal":
            return [f"::vel::schema::writeRaw(out, {cpp_string(json.dumps(t.literal))});"]
        if k == "named":
            target = self.lookup(t.name)
            if isinstance(target, Enum):
                fn = target.text or "toString"
                return [f"::vel::schema::writeString(out, std::string_view({fn}({expr})));"]
            ns = "" if target.file.namespace == self.sf.namespace else f"::vel::{target.file.namespace}::"
            if isinstance(target, Record) and target.file.output:
                return [f"{ns}writeJson(out, {expr});"]
            # A parsed record or union (a plan's what-if change) is written through its value.
            return [f"out += ::vel::toJsonText({ns}toJson({expr}));"]
        if k == "list":
            self.counter += 1
            n = self.counter
            item = t.item
            lines = ["{", "  out += '[';", f"  bool first{n} = true;", f"  for (const auto& e{n} : {expr}) {{"]
            if spec is not None and spec.item_write_if:
                rec = self.lookup(item.type.name) if item.type.kind == "named" else None
                if not isinstance(rec, Record):
                    raise SchemaError(f"{self.sf.path}: writeItemIf needs a list of records")
                lines.append(f"    if (!({self.condition(rec, spec.item_write_if, f'e{n}', None)})) continue;")
            lines += [f"    if (!first{n}) out += ',';", f"    first{n} = false;"]
            lines += ["    " + x for x in self.element_write(item, f"e{n}")]
            lines += ["  }", "  out += ']';", "}"]
            return lines
        if k == "map":
            self.counter += 1
            n = self.counter
            lines = ["{", "  out += '{';", f"  bool first{n} = true;", f"  for (const auto& [k{n}, e{n}] : {expr}) {{",
                     f"    if (!first{n}) out += ',';", f"    first{n} = false;",
                     f"    ::vel::schema::writeString(out, k{n});", "    out += ':';"]
            lines += ["    " + x for x in self.element_write(t.item, f"e{n}")]
            lines += ["  }", "  out += '}';", "}"]
            return lines
        raise SchemaError(f"type {k}")

    def element_write(self, s: Spec, expr: str) -> list:
        if s.nullable:
            return [f"if (!{expr}) ::vel::schema::writeRaw(out, \"null\");", "else {"] + ["  " + x for x in self.write_call(s.type, f"*{expr}")] + ["}"]
        return self.write_call(s.type, expr)

    def condition(self, r: Record, cond: str, value: str, f: Field | None) -> str:
        """The C++ test of a writeIf/writeItemIf condition on record `r` held in `value`."""
        cond = str(cond).strip()
        if f is not None and cond in ("positive", "nonZero", "nonEmpty"):
            m = f"{value}.{f.spec.member or member(f.name)}"
            return {"positive": f"{m} > 0", "nonZero": f"{m} != 0", "nonEmpty": f"!{m}.empty()"}[cond]
        mt = re.fullmatch(r"([A-Za-z_][A-Za-z0-9_]*)\s*(?:(==|!=)\s*(.+))?", cond)
        if not mt:
            raise SchemaError(f"{r.file.path}:{r.name}: cannot read the condition '{cond}'")
        other = next((x for x in r.fields if x.name == mt.group(1)), None)
        if other is None:
            raise SchemaError(f"{r.file.path}:{r.name}: the condition '{cond}' names no field")
        m = f"{value}.{other.spec.member or member(other.name)}"
        if mt.group(2) is None:
            return m
        rhs = mt.group(3).strip()
        t = other.spec.type
        if t.kind == "named":
            target = self.lookup(t.name)
            if not isinstance(target, Enum) or rhs not in target.values:
                raise SchemaError(f"{r.file.path}:{r.name}: '{rhs}' is not a value of {t.name}")
            rhs = f"{target.cpp or self.qualified(target)}::{enumerator(rhs)}"
        return f"{m} {mt.group(2)} {rhs}"

    def record_writer(self, r: Record) -> list:
        lines = [f"bool writeJsonMembers(std::string& out, const {r.name}& value, bool more) {{"]
        for f in r.fields:
            s = f.spec
            if not s.write:
                continue
            m = f"value.{s.member or member(f.name)}"
            # The key with the comma that goes before it when a key precedes it.
            key = cpp_string("," + json.dumps(f.name) + ":")
            body = []
            if s.type.kind == "literal":
                body = [f"::vel::schema::writeKey(out, more, {key});"] + self.write_call(s.type, "")
            elif s.inline:
                target = self.lookup(s.type.name) if s.type.kind == "named" else None
                if not isinstance(target, Record) and not s.keys:
                    raise SchemaError(f"{r.file.path}:{r.name}.{f.name}: inline takes a record or keyed field")
                if s.keys:
                    for i, k in enumerate(self.keys_of(s)):
                        body += [f"::vel::schema::writeKey(out, more, {cpp_string(',' + json.dumps(k) + ':')});"]
                        body += self.write_call(s.type, f"{m}[{i}]")
                else:
                    ns = "" if target.file.namespace == self.sf.namespace else f"::vel::{target.file.namespace}::"
                    if s.optional or s.nullable:
                        body = [f"if ({m}) more = {ns}writeJsonMembers(out, *{m}, more);"]
                    else:
                        body = [f"more = {ns}writeJsonMembers(out, {m}, more);"]
            elif s.optional and s.nullable:
                body = [f"if (!{m}.isAbsent()) {{", f"  ::vel::schema::writeKey(out, more, {key});",
                        f"  if (const auto* p = {m}.value()) {{"]
                body += ["    " + x for x in self.write_call(s.type, "*p", s)]
                body += ["  } else {", "    ::vel::schema::writeRaw(out, \"null\");", "  }", "}"]
            elif s.optional and s.type.kind in ("number", "integer", "boolean") and not s.keys:
                kind = {"number": "Number", "integer": "Integer", "boolean": "Boolean"}[s.type.kind]
                body = [f"if ({m}) ::vel::schema::write{kind}Member(out, more, {key}, *{m});"]
            elif s.optional:
                body = [f"if ({m}) {{", f"  ::vel::schema::writeKey(out, more, {key});"]
                body += ["  " + x for x in self.write_call(s.type, f"*{m}", s)]
                body += ["}"]
            elif s.nullable:
                body = [f"::vel::schema::writeKey(out, more, {key});", f"if (!{m}) {{", "  ::vel::schema::writeRaw(out, \"null\");",
                        "} else {"]
                body += ["  " + x for x in self.write_call(s.type, f"*{m}", s)]
                body += ["}"]
            elif s.type.kind in ("number", "integer", "boolean") and not s.keys:
                kind = {"number": "Number", "integer": "Integer", "boolean": "Boolean"}[s.type.kind]
                body = [f"::vel::schema::write{kind}Member(out, more, {key}, {m});"]
            else:
                body = [f"::vel::schema::writeKey(out, more, {key});"] + self.write_call(s.type, m, s)
            if s.write_if:
                body = [f"if ({self.condition(r, s.write_if, 'value', f)}) {{"] + ["  " + x for x in body] + ["}"]
            lines += ["  " + x for x in body]
        lines += ["  return more;", "}", "",
                  f"void writeJson(std::string& out, const {r.name}& value) {{",
                  "  out += '{';", "  writeJsonMembers(out, value, false);", "  out += '}';", "}", "",
                  f"std::string jsonText(const {r.name}& value) {{",
                  "  std::string out;", "  writeJson(out, value);", "  return out;", "}", "",
                  f"::vel::Json toJson(const {r.name}& value) {{ return ::vel::parseJsonText(jsonText(value)); }}"]
        return lines

    def parse_decls(self, name: str) -> list:
        return [
            f"bool parse{name}(const ::vel::Json& in, {name}& out, ::vel::schema::Context& ctx);",
            f"inline bool parseValue(const ::vel::Json& in, {name}& out, ::vel::schema::Context& ctx) {{",
            f"  return parse{name}(in, out, ctx);",
            "}",
            f"::vel::Json toJson(const {name}& value);",
        ]

    # -- source
    def source(self) -> str:
        ns = self.sf.namespace
        body = []
        for t in self.ordered_types():
            if isinstance(t, Enum) and t.labels is not None:
                body += self.label_def(t) + [""]
            if isinstance(t, Enum) and t.cpp:
                continue
            if isinstance(t, Enum):
                body += self.enum_def(t)
            elif isinstance(t, Record) and t.file.output:
                body += self.special_members(t) + self.record_writer(t)
            elif isinstance(t, Record):
                body += self.special_members(t) + self.record_def(t)
            else:
                body += self.union_def(t)
            body.append("")
        src = os.path.relpath(self.sf.path, CORE_DIR.parent)
        lines = [
            f"// Generated by core/schema/generate.py from {src}. Do not edit.",
            f'#include "{ns}/{self.sf.stem}.gen.hpp"',
        ]
        for t in self.sf.types:
            for d in self.deps(t) + [t]:
                if isinstance(d, Enum) and d.text_header and f'#include "{d.text_header}"' not in lines:
                    lines.append(f'#include "{d.text_header}"')
        if not self.sf.output:
            lines += ["", "#include <regex>"]
        lines += [
            "",
            f"namespace vel::{ns} {{",
            "namespace {",
            "using ::vel::schema::toJson;",
        ]
        lines += self.statics
        lines += ["}  // namespace", "", "using ::vel::schema::toJson;", ""]
        lines += body
        lines.append(f"}}  // namespace vel::{ns}")
        lines.append("")
        return "\n".join(lines)

    def label_def(self, e: Enum) -> list:
        # An existing enumeration is matched by its value's text; a generated one by its enumerators.
        if e.cpp:
            lines = [f"std::string_view label({e.cpp} value) {{", f"  const std::string_view id = {e.text}(value);"]
            for v, text in e.labels.items():
                lines.append(f"  if (id == {cpp_string(v)}) return {cpp_string(text)};")
            return lines + ["  return id;", "}"]
        lines = [f"std::string_view label({e.name} value) {{", "  switch (value) {"]
        for v, text in e.labels.items():
            lines.append(f"    case {e.name}::{enumerator(v)}: return {cpp_string(text)};")
        return lines + ["  }", '  return "";', "}"]

    def enum_def(self, e: Enum) -> list:
        names = [enumerator(v) for v in e.values]
        expected = " | ".join(f"'{v}'" for v in e.values)
        lines = [f"std::string_view toString({e.name} value) {{", "  switch (value) {"]
        for v, n in zip(e.values, names):
            lines.append(f"    case {e.name}::{n}: return {cpp_string(v)};")
        lines += ["  }", '  return "";', "}", "",
                  f"bool fromString(std::string_view text, {e.name}& out) {{"]
        for v, n in zip(e.values, names):
            lines.append(f"  if (text == {cpp_string(v)}) {{ out = {e.name}::{n}; return true; }}")
        lines += ["  return false;", "}", "",
                  f"const std::vector<{e.name}>& all{e.name}Values() {{",
                  f"  static const std::vector<{e.name}> values{{{', '.join(f'{e.name}::{n}' for n in names)}}};",
                  "  return values;", "}", "",
                  f"bool parseValue(const ::vel::Json& in, {e.name}& out, ::vel::schema::Context& ctx) {{",
                  "  if (in.is_string() && fromString(in.get_ref<const std::string&>(), out)) return true;"]
        if e.message:
            lines.append(f"  ctx.issue({cpp_string(e.message)}, true);")
        else:
            lines += [
                "  if (in.is_string())",
                f"    ctx.issue(std::string({cpp_string('Invalid enum value. Expected ' + expected + ', received ')}) + "
                "\"'\" + in.get<std::string>() + \"'\", true);",
                "  else",
                f"    ctx.issue(std::string({cpp_string('Expected ' + expected + ', received ')}) + "
                "std::string(::vel::schema::jsonKind(in)), true);",
            ]
        lines += ["  return false;", "}"]
        return lines

    def prepare_lines(self, t) -> list:
        lines = ["  ::vel::Json prepared;", "  const ::vel::Json* input = &in;"]
        if t.id_prefix is not None:
            lines.append(f"  if (::vel::schema::fillMissingId(*input, prepared, ctx, {cpp_string(t.id_prefix)}, "
                         f"{cpp_string(t.id_label)})) input = &prepared;")
        if t.prepare:
            lines += ["  {", "    ::vel::Json next;",
                      f"    if ({t.prepare}(*input, next, ctx)) {{ prepared = std::move(next); input = &prepared; }}",
                      "  }"]
        if t.id_prefix is None and not t.prepare:
            return []
        return lines

    def special_members(self, r: Record) -> list:
        if not r.out_of_line:
            return []
        n = r.name
        return [f"{n}::{n}() = default;", f"{n}::{n}(const {n}&) = default;",
                f"{n}::{n}({n}&&) noexcept = default;", f"{n}& {n}::operator=(const {n}&) = default;",
                f"{n}& {n}::operator=({n}&&) noexcept = default;", f"{n}::~{n}() = default;",
                f"bool {n}::operator==(const {n}&) const = default;", ""]

    def record_def(self, r: Record) -> list:
        prep = self.prepare_lines(r)
        src = "(*input)" if prep else "in"
        lines = [f"bool parse{r.name}(const ::vel::Json& in, {r.name}& out, ::vel::schema::Context& ctx) {{",
                 "  const size_t start = ctx.mark();"]
        lines += prep
        lines += [f"  if (!::vel::schema::expectObject({src}, ctx)) return false;",
                  f"  const ::vel::Json& obj = {src};", f"  out = {r.name}{{}};"]
        for f in r.fields:
            lines += self.field_parse(r, f)
        if r.refine or r.finish:
            lines.append("  if (!ctx.wrongTypeSince(start)) {")
            if r.refine:
                lines.append(f"    {r.refine}(out, ctx);")
            if r.finish:
                lines.append(f"    {r.finish}(out, ctx);")
            lines.append("  }")
        lines += ["  return ctx.cleanSince(start);", "}", ""]
        lines += [f"::vel::Json toJson(const {r.name}& value) {{", "  ::vel::Json out = ::vel::Json::object();"]
        if len(r.fields) > 1:
            # Room for every field at once: a growing ordered object copies its members.
            lines.append(f"  out.get_ref<::vel::Json::object_t&>().reserve({len(r.fields)});")
        for f in r.fields:
            s, k, m = f.spec, cpp_string(f.name), member(f.name)
            if s.optional and s.nullable:
                lines += [f"  if (value.{m}.isNull()) out[{k}] = nullptr;",
                          f"  else if (const auto* v = value.{m}.value()) out[{k}] = toJson(*v);"]
            elif s.optional:
                lines.append(f"  if (value.{m}) out[{k}] = toJson(*value.{m});")
            elif s.nullable:
                lines.append(f"  out[{k}] = value.{m} ? toJson(*value.{m}) : ::vel::Json(nullptr);")
            else:
                lines.append(f"  out[{k}] = toJson(value.{m});")
        lines += ["  return out;", "}"]
        return lines

    def field_parse(self, r: Record, f: Field) -> list:
        s = f.spec
        where = f"{r.file.path}:{r.name}.{f.name}"
        rule = self.rule(s, where)
        key = cpp_string(f.name)
        member_ref = f"out.{member(f.name)}"
        if s.optional and s.nullable:
            call = f"::vel::schema::maybeField(obj, {key}, {rule}, {member_ref}, ctx);"
        elif s.optional:
            call = f"::vel::schema::optionalField(obj, {key}, {rule}, {member_ref}, ctx);"
        elif s.nullable:
            required = "false" if s.has_default else "true"
            call = f"::vel::schema::nullableField(obj, {key}, {rule}, {member_ref}, ctx, {required});"
        elif s.has_default:
            call = f"::vel::schema::defaultedField(obj, {key}, {rule}, {member_ref}, ctx);"
        else:
            call = f"::vel::schema::requiredField(obj, {key}, {rule}, {member_ref}, ctx);"
        if not s.has_fallback:
            return [f"  {call}"]
        fb = self.member_value_expr(s, s.fallback, where)
        return [f"  ::vel::schema::forgiving(ctx, {member_ref}, [&] {{ {call} }}, [] {{ return {fb}; }});"]

    def union_def(self, u: Union) -> list:
        prep = self.prepare_lines(u)
        src = "(*input)" if prep else "in"
        disc = cpp_string(u.discriminator)
        recs = [self.lookup(v) for v in u.variants]
        values = []
        for rec in recs:
            fdisc = next(f for f in rec.fields if f.name == u.discriminator)
            values.append(fdisc.spec.type.literal)
        expected = " | ".join(f"'{v}'" for v in values)
        lines = [f"bool parse{u.name}(const ::vel::Json& in, {u.name}& out, ::vel::schema::Context& ctx) {{",
                 "  const size_t start = ctx.mark();"]
        lines += prep
        lines += [f"  if (!::vel::schema::expectObject({src}, ctx)) return false;",
                  f"  const ::vel::Json* kind = ::vel::schema::discriminator({src}, {disc});"]
        if u.default:
            drec = self.lookup(u.default)
            lines += ["  if (kind == nullptr) {",
                      f"    {self.qualified(drec)} v;",
                      f"    parse{drec.name}({src}, v, ctx);",
                      "    out.value = std::move(v);",
                      "    return ctx.cleanSince(start);",
                      "  }"]
        else:
            lines += ["  if (kind == nullptr) {",
                      f"    ::vel::schema::badDiscriminator(ctx, {disc}, {cpp_string(expected)});",
                      "    return false;", "  }"]
        for rec, v in zip(recs, values):
            test = (f"kind->is_string() && kind->get_ref<const std::string&>() == {cpp_string(v)}"
                    if isinstance(v, str) else f"*kind == ::vel::parseJsonText({cpp_string(json.dumps(v))})")
            lines += [f"  if ({test}) {{",
                      f"    {self.qualified(rec)} v;",
                      f"    parse{rec.name}({src}, v, ctx);",
                      "    out.value = std::move(v);",
                      "    return ctx.cleanSince(start);",
                      "  }"]
        lines += [f"  ::vel::schema::badDiscriminator(ctx, {disc}, {cpp_string(expected)});",
                  "  return false;", "}", "",
                  f"::vel::Json toJson(const {u.name}& value) {{",
                  "  return std::visit([](const auto& v) { return toJson(v); }, value.value);",
                  "}"]
        return lines

    def export_defs(self) -> list:
        lines = []
        for t in self.sf.types:
            name = getattr(t, "export", None)
            if not name:
                continue
            fn = f"export{t.name}"
            lines += [
                "namespace {",
                "// {\"value\": input, \"now\"?: timestamp, \"seed\"?: n} -> {\"ok\": true, \"value\": parsed}",
                "// or {\"ok\": false, \"issues\": [...]}",
                f"::vel::Json {fn}(const ::vel::Json& args) {{",
                "  ::vel::schema::Context ctx;",
                "  if (auto s = args.find(\"seed\"); s != args.end() && s->is_number_unsigned()) ctx.seed = s->get<uint64_t>();",
                "  if (auto n = args.find(\"now\"); n != args.end() && n->is_string()) ctx.now = n->get<std::string>();",
                f"  {t.name} value;",
                "  static const ::vel::Json kAbsent;",
                "  auto it = args.find(\"value\");",
                f"  parse{t.name}(it == args.end() ? kAbsent : *it, value, ctx);",
                "  ::vel::Json out = ::vel::Json::object();",
                "  out[\"ok\"] = ctx.issues.empty();",
                "  if (ctx.issues.empty()) out[\"value\"] = toJson(value);",
                "  else out[\"issues\"] = ::vel::schema::issuesJson(ctx.issues);",
                "  return out;",
                "}",
                "}  // namespace",
                f"VEL_EXPORT({cpp_string(name)}, {fn});",
                "",
            ]
        return lines


# ---------------------------------------------------------------------------
# Binary form: a record checked at build time, read back at start without JSON


class BinaryForm:
    """Encodes a JSON value of a record type as the generated reader reads it back.

    The value must be one the record's parser accepts whole (the build's tests hold the
    bundled figures to their schemas and compare the two readings record for record).
    Field by field in declared order: a value the record always holds is written
    plainly; one that may be absent or null gets a tag first (0 absent: the member keeps
    its initial value, which is its default; 1 null; 2 a value). Numbers and integers
    take 8 little-endian bytes, counts, indexes and text lengths 4, booleans 1."""

    def __init__(self, registry: Registry, root_ns: str, root: str):
        self.reg = registry
        self.root = registry.types.get((root_ns, root))
        if not isinstance(self.root, Record):
            raise SchemaError(f"{root_ns}::{root} is not a record")
        self.order: list = []  # records and unions reachable from the root, callees first
        self.visit(self.root)

    def visit(self, t):
        if t in self.order:
            return
        if isinstance(t, Record):
            if t.file.output or t.prepare or t.finish or t.id_prefix is not None:
                raise SchemaError(f"{t.file.path}:{t.name}: the binary form reads plain records only")
            for f in t.fields:
                for s in each_spec(f.spec):
                    if s.type.kind == "named":
                        target = self.reg.lookup(s.type.name, t.file)
                        if isinstance(target, Enum) and target.cpp:
                            raise SchemaError(f"{t.file.path}:{t.name}: the binary form has no existing enumerations")
                        if not isinstance(target, Enum):
                            self.visit(target)
        elif isinstance(t, Union):
            if t.prepare or t.id_prefix is not None:
                raise SchemaError(f"{t.file.path}:{t.name}: the binary form reads plain unions only")
            for v in t.variants:
                self.visit(self.reg.lookup(v, t.file))
        self.order.append(t)

    # -- encoding (Python) --------------------------------------------------

    def encode(self, value) -> bytes:
        out = bytearray()
        self.put_record(out, self.root, value, "")
        return bytes(out)

    @staticmethod
    def put_count(out, n):
        out += struct.pack("<I", n)

    def put_text(self, out, text):
        data = text.encode("utf-8")
        self.put_count(out, len(data))
        out += data

    def put_record(self, out, r: Record, v, path):
        if not isinstance(v, dict):
            raise SchemaError(f"{path or '(root)'}: {r.name} is an object")
        for f in r.fields:
            s, at = f.spec, f"{path}.{f.name}" if path else f.name
            if s.type.kind == "literal":
                if f.name in v and v[f.name] != s.type.literal:
                    raise SchemaError(f"{at}: expected {s.type.literal!r}")
                continue
            if f.name not in v:
                if not (s.optional or s.has_default):
                    raise SchemaError(f"{at}: required")
                out.append(0)
            elif v[f.name] is None:
                if not s.nullable:
                    raise SchemaError(f"{at}: null where no null is allowed")
                out.append(1)
            else:
                if s.optional or s.nullable or s.has_default:
                    out.append(2)
                self.put_value(out, s.type, v[f.name], at, r.file)

    def put_value(self, out, t: TypeRef, v, at, where: SchemaFile):
        k = t.kind
        if k == "number":
            if isinstance(v, bool) or not isinstance(v, (int, float)):
                raise SchemaError(f"{at}: not a number")
            out += struct.pack("<d", float(v))
        elif k == "integer":
            if isinstance(v, bool) or not isinstance(v, (int, float)) or float(v) != int(v):
                raise SchemaError(f"{at}: not an integer")
            out += struct.pack("<q", int(v))
        elif k == "boolean":
            if not isinstance(v, bool):
                raise SchemaError(f"{at}: not a boolean")
            out.append(1 if v else 0)
        elif k in ("string", "date", "timestamp"):
            if not isinstance(v, str):
                raise SchemaError(f"{at}: not text")
            self.put_text(out, v)
        elif k == "json":
            self.put_text(out, json.dumps(v, ensure_ascii=False, separators=(",", ":")))
        elif k == "named":
            target = self.reg.lookup(t.name, where)
            if isinstance(target, Enum):
                if v not in target.values:
                    raise SchemaError(f"{at}: {v!r} is not a value of {t.name}")
                self.put_count(out, target.values.index(v))
            elif isinstance(target, Record):
                self.put_record(out, target, v, at)
            else:
                if not isinstance(v, dict):
                    raise SchemaError(f"{at}: {t.name} is an object")
                chosen = None
                for i, name in enumerate(target.variants):
                    rec = self.reg.lookup(name, target.file)
                    disc = next(f for f in rec.fields if f.name == target.discriminator)
                    if (target.discriminator in v and disc.spec.type.literal == v[target.discriminator]) or (
                            target.discriminator not in v and name == target.default):
                        chosen = (i, rec)
                if chosen is None:
                    raise SchemaError(f"{at}: no variant of {t.name} matches")
                self.put_count(out, chosen[0])
                self.put_record(out, chosen[1], v, at)
        elif k in ("list", "map"):
            if k == "list" and not isinstance(v, list) or k == "map" and not isinstance(v, dict):
                raise SchemaError(f"{at}: not a {k}")
            if t.item.type.kind == "literal":
                raise SchemaError(f"{at}: the binary form has no lists of literals")
            self.put_count(out, len(v))
            items = enumerate(v) if k == "list" else v.items()
            for key, e in items:
                if k == "map":
                    self.put_text(out, key)
                if t.item.nullable:
                    out.append(1 if e is None else 2)
                    if e is None:
                        continue
                elif e is None:
                    raise SchemaError(f"{at}.{key}: null where no null is allowed")
                self.put_value(out, t.item.type, e, f"{at}.{key}", where)
        else:
            raise SchemaError(f"{at}: the binary form has no {k} values")

    # -- the record written back as JSON text ----------------------------------

    def text(self, value) -> str:
        """The text the core writes for the record read from `value` (its generated
        toJson, then the JSON writer): declared keys in declared order, defaults filled,
        numbers as JavaScript prints them."""
        out: list[str] = []
        self.text_record(out, self.root, value)
        return "".join(out)

    @staticmethod
    def js_number(x: float) -> str:
        """Number.prototype.toString (ECMAScript's Number::toString, radix 10)."""
        if not math.isfinite(x):
            return "null"
        if x == 0:
            return "0"
        sign = "-" if x < 0 else ""
        mantissa, _, exp = repr(abs(x)).partition("e")
        whole, _, frac = mantissa.partition(".")
        digits = (whole + frac).lstrip("0")
        # value = 0.digits × 10^n
        n = len(whole.lstrip("0")) + int(exp or 0) if whole.strip("0") else int(exp or 0) - (
            len(frac) - len(frac.lstrip("0")))
        digits = digits.rstrip("0") or "0"
        k = len(digits)
        if k <= n <= 21:
            body = digits + "0" * (n - k)
        elif 0 < n <= 21:
            body = digits[:n] + "." + digits[n:]
        elif -6 < n <= 0:
            body = "0." + "0" * (-n) + digits
        else:
            e = n - 1
            body = digits[0] + ("." + digits[1:] if k > 1 else "") + "e" + ("+" if e >= 0 else "-") + str(abs(e))
        return sign + body

    @staticmethod
    def js_string(text: str) -> str:
        return json.dumps(text, ensure_ascii=False)

    def text_record(self, out, r: Record, v: dict):
        out.append("{")
        first = True
        for f in r.fields:
            s = f.spec
            if f.name in v:
                item = v[f.name]
            elif s.type.kind == "literal":
                item = s.type.literal
            elif s.has_default:
                item = s.default
            else:
                continue  # optional and absent: no key
            if not first:
                out.append(",")
            first = False
            out.append(self.js_string(f.name) + ":")
            if item is None:
                out.append("null")
            else:
                self.text_value(out, s.type, item, r.file)
        out.append("}")

    def text_value(self, out, t: TypeRef, v, where: SchemaFile):
        k = t.kind
        if k == "number":
            out.append(self.js_number(float(v)))
        elif k == "integer":
            out.append(str(int(v)) if abs(int(v)) <= 2 ** 53 else self.js_number(float(v)))
        elif k == "boolean":
            out.append("true" if v else "false")
        elif k in ("string", "date", "timestamp"):
            out.append(self.js_string(v))
        elif k == "literal":
            out.append(self.js_string(v) if isinstance(v, str) else "true" if v is True else "false"
                       if v is False else self.js_number(float(v)))
        elif k == "named":
            target = self.reg.lookup(t.name, where)
            if isinstance(target, Enum):
                out.append(self.js_string(v))
            elif isinstance(target, Record):
                self.text_record(out, target, v)
            else:
                for name in target.variants:
                    rec = self.reg.lookup(name, target.file)
                    disc = next(f for f in rec.fields if f.name == target.discriminator)
                    if (target.discriminator in v and disc.spec.type.literal == v[target.discriminator]) or (
                            target.discriminator not in v and name == target.default):
                        chosen = rec
                self.text_record(out, chosen, v)
        elif k == "list":
            out.append("[")
            for i, e in enumerate(v):
                if i:
                    out.append(",")
                if e is None:
                    out.append("null")
                else:
                    self.text_value(out, t.item.type, e, where)
            out.append("]")
        elif k == "map":
            out.append("{")
            for i, (key, e) in enumerate(v.items()):
                if i:
                    out.append(",")
                out.append(self.js_string(key) + ":")
                if e is None:
                    out.append("null")
                else:
                    self.text_value(out, t.item.type, e, where)
            out.append("}")
        else:
            raise SchemaError(f"the binary form writes no {k} values as text")

    # -- reader (C++) -------------------------------------------------------

    @staticmethod
    def reader_name(t) -> str:
        return f"read_{t.file.namespace}_{t.name}"

    def writer_for(self, t) -> CppWriter:
        # Names qualified from outside every area's namespace.
        w = CppWriter(self.reg, t.file)
        w.qualified = lambda x: f"::vel::{x.file.namespace}::{x.name}"
        return w

    def read_lines(self, t: TypeRef, lv: str, where: SchemaFile, depth: int) -> list:
        k = t.kind
        if k == "number":
            return [f"{lv} = r.number();"]
        if k == "integer":
            return [f"{lv} = r.integer();"]
        if k == "boolean":
            return [f"{lv} = r.boolean();"]
        if k in ("string", "date", "timestamp"):
            return [f"{lv} = r.text();"]
        if k == "json":
            return [f"{lv} = ::vel::parseJsonText(r.text());"]
        if k == "named":
            target = self.reg.lookup(t.name, where)
            if isinstance(target, Enum):
                q = f"::vel::{target.file.namespace}::{target.name}"
                return [f"{lv} = static_cast<{q}>(r.index({len(target.values)}));"]
            return [f"{self.reader_name(target)}(r, {lv});"]
        if k in ("list", "map"):
            n, e = f"n{depth}", f"e{depth}"
            item = t.item
            target = f"{e}" if k == "list" else f"{e}.second"
            lines = [f"const uint32_t {n} = r.count();"]
            if k == "list":
                lines += [f"{lv}.resize({n});", f"for (auto& {e} : {lv}) {{"]
            else:
                lines += [f"{lv}.entries.resize({n});", f"for (auto& {e} : {lv}.entries) {{", f"  {e}.first = r.text();"]
            inner = self.read_lines(item.type, f"(*{target})" if item.nullable else target, where, depth + 1)
            if item.nullable:
                lines += [f"  if (r.tag() == ::vel::schema::BinaryReader::kValue) {{", f"    {target}.emplace();"]
                lines += ["    " + x for x in inner] + ["  }"]
            else:
                lines += ["  " + x for x in inner]
            lines.append("}")
            return ["{"] + ["  " + x for x in lines] + ["}"]
        raise SchemaError(f"the binary form has no {k} values")

    def reader_def(self, t) -> list:
        q = f"::vel::{t.file.namespace}::{t.name}"
        lines = [f"void {self.reader_name(t)}(::vel::schema::BinaryReader& r, {q}& out) {{"]
        if isinstance(t, Union):
            lines.append(f"  switch (r.index({len(t.variants)})) {{")
            for i, name in enumerate(t.variants):
                rec = self.reg.lookup(name, t.file)
                rq = f"::vel::{rec.file.namespace}::{rec.name}"
                lines.append(f"    case {i}: {self.reader_name(rec)}(r, out.value.emplace<{rq}>()); break;")
            lines += ["  }", "}"]
            return lines
        w = self.writer_for(t)
        for f in t.fields:
            s, m = f.spec, f"out.{member(f.name)}"
            if s.type.kind == "literal":
                continue
            body = self.read_lines(s.type, "v" if s.optional and s.nullable else f"(*{m})"
                                   if s.optional or s.nullable else m, t.file, 0)
            if s.optional and s.nullable:
                lines += ["  switch (r.tag()) {", f"    case ::vel::schema::BinaryReader::kNull: {m}.setNull(); break;",
                          "    case ::vel::schema::BinaryReader::kValue: {", f"      {w.value_type(s.type)} v{{}};"]
                lines += ["      " + x for x in body] + [f"      {m}.set(std::move(v));", "      break;", "    }",
                                                        "    default: break;", "  }"]
            elif s.optional or s.nullable:
                if s.nullable:
                    lines += ["  if (const uint8_t tag = r.tag(); tag == ::vel::schema::BinaryReader::kNull) {",
                              f"    {m}.reset();", "  } else if (tag == ::vel::schema::BinaryReader::kValue) {"]
                else:
                    lines.append("  if (r.tag() == ::vel::schema::BinaryReader::kValue) {")
                lines += [f"    {m}.emplace();"] + ["    " + x for x in body] + ["  }"]
            elif s.has_default:
                lines.append("  if (r.tag() == ::vel::schema::BinaryReader::kValue) {")
                lines += ["    " + x for x in body] + ["  }"]
            else:
                lines += ["  " + x for x in body]
        lines.append("}")
        return lines

    @staticmethod
    def byte_lines(data: bytes) -> list:
        return ["  " + ",".join(str(b) for b in data[i:i + 32]) + "," for i in range(0, len(data), 32)]

    def source(self, data: bytes, text: str, function: str, origin: str) -> str:
        root_q = f"::vel::{self.root.file.namespace}::{self.root.name}"
        headers = sorted({f'#include "{t.file.namespace}/{t.file.stem}.gen.hpp"' for t in self.order})
        lines = [f"// Generated by core/schema/generate.py from {origin}: the record read back from its",
                 "// binary form, with no JSON parse. Do not edit.", *headers,
                 '#include "schema/binary_reader.hpp"', "", "#include <cstddef>", "#include <cstdint>",
                 "#include <string_view>", "",
                 f"namespace vel::{self.root.file.namespace}::binary_form {{", "namespace {", ""]
        lines += [f"void {self.reader_name(t)}(::vel::schema::BinaryReader& r, "
                  f"::vel::{t.file.namespace}::{t.name}& out);" for t in self.order]
        lines.append("")
        for t in self.order:
            lines += self.reader_def(t) + [""]
        text_bytes = text.encode("utf-8")
        lines += ["alignas(8) const unsigned char kData[] = {"] + self.byte_lines(data) + ["};", ""]
        lines += ["const unsigned char kText[] = {"] + self.byte_lines(text_bytes) + ["};", ""]
        lines += ["}  // namespace", "",
                  "// The record's JSON text as the core writes it (declared keys in order, defaults",
                  "// filled, numbers as JavaScript prints them).",
                  f"std::string_view {function}Text() {{",
                  "  return {reinterpret_cast<const char*>(kText), sizeof kText};",
                  "}", "",
                  f"{root_q} {function}() {{",
                  f"  {root_q} out;",
                  "  ::vel::schema::BinaryReader r(kData, sizeof kData);",
                  f"  {self.reader_name(self.root)}(r, out);",
                  "  if (!r.atEnd()) throw ::vel::Error(\"A built-in record's binary form is longer than its record.\");",
                  "  return out;", "}", "",
                  f"}}  // namespace vel::{self.root.file.namespace}::binary_form", ""]
        return "\n".join(lines)


def generate_binary(registry: Registry, root: str, function: str, json_path: Path, out_path: Path):
    ns, _, name = root.partition("::")
    with open(json_path, encoding="utf-8") as fh:
        value = json.load(fh)
    form = BinaryForm(registry, ns, name)
    data = form.encode(value)
    origin = os.path.basename(json_path)
    write_if_changed(out_path, form.source(data, form.text(value), function, origin))


def write_if_changed(path: Path, text: str):
    path.parent.mkdir(parents=True, exist_ok=True)
    if path.exists() and path.read_text(encoding="utf-8") == text:
        return
    tmp = path.with_name(path.name + ".tmp")
    tmp.write_text(text, encoding="utf-8")
    os.replace(tmp, path)


def cpp_outputs(schema_dir: Path) -> list:
    ns = schema_dir.resolve().parent.name
    out = [f"{ns}/{ns}.gen.hpp", f"bindings/{ns}_schemas.gen.cpp"]
    for p in sorted(schema_dir.glob("*.yaml")):
        out += [f"{ns}/{p.stem}.gen.hpp", f"{ns}/{p.stem}.gen.cpp"]
    return out


def generate_cpp(registry: Registry, schema_dir: Path, out_dir: Path):
    ns = schema_dir.resolve().parent.name
    files = registry.files.get(ns, [])
    check_file_cycles(registry, files)
    for sf in files:
        w = CppWriter(registry, sf)
        header = w.header()
        source = w.source()
        write_if_changed(out_dir / ns / f"{sf.stem}.gen.hpp", header)
        write_if_changed(out_dir / ns / f"{sf.stem}.gen.cpp", source)
    write_if_changed(out_dir / "bindings" / f"{ns}_schemas.gen.cpp", schema_exports(registry, ns, files))
    umbrella = ["#pragma once", f"// Generated by core/schema/generate.py: every schema of core/{ns}/schema/."]
    umbrella += [f'#include "{ns}/{sf.stem}.gen.hpp"' for sf in files]
    write_if_changed(out_dir / ns / f"{ns}.gen.hpp", "\n".join(umbrella) + "\n")


def schema_exports(registry: Registry, ns: str, files: list) -> str:
    """The area's boundary functions that check a value against one of its schemas, registered in one file."""
    lines = [
        f"// Generated by core/schema/generate.py: the boundary functions of core/{ns}/schema/. Do not edit.",
        '#include "bindings/registry.hpp"',
    ]
    body = []
    for sf in files:
        defs = CppWriter(registry, sf).export_defs()
        if defs:
            lines.append(f'#include "{ns}/{sf.stem}.gen.hpp"')
            body += defs
    lines += ["", f"namespace vel::{ns} {{", ""] + body + [f"}}  // namespace vel::{ns}", ""]
    return "\n".join(lines)


def check_file_cycles(registry: Registry, files: list):
    edges = {}
    for sf in files:
        edges[id(sf)] = [f for f in CppWriter(registry, sf).included_files()]
    state = {}

    def visit(sf, trail):
        if state.get(id(sf)) == 1:
            names = " → ".join(x.stem for x in trail + [sf])
            raise SchemaError(f"schema files include each other: {names}")
        if state.get(id(sf)) == 2:
            return
        state[id(sf)] = 1
        for d in edges.get(id(sf), []):
            visit(d, trail + [sf])
        state[id(sf)] = 2

    for sf in files:
        visit(sf, [])


# ---------------------------------------------------------------------------
# TypeScript


class TsWriter:
    def __init__(self, registry: Registry, ns: str):
        self.reg = registry
        self.ns = ns
        self.imports: dict[str, set] = {}

    def name_of(self, t, suffix="") -> str:
        if t.file.namespace != self.ns:
            self.imports.setdefault(t.file.namespace, set()).add(t.name + suffix)
        return t.name + suffix

    def ts_type(self, t: TypeRef, sf: SchemaFile, input_form: bool) -> str:
        k = t.kind
        if k in ("number", "integer"):
            return "number"
        if k == "boolean":
            return "boolean"
        if k in ("string", "date", "timestamp"):
            return "string"
        if k == "json":
            return "unknown"
        if k == "literal":
            return json.dumps(t.literal)
        if k == "named":
            target = self.reg.lookup(t.name, sf)
            if isinstance(target, Enum):
                return self.name_of(target)
            output = isinstance(target, Record) and target.file.output
            return self.name_of(target, "Input" if input_form and not output else "")
        if k == "list":
            return f"Array<{self.elem(t.item, sf, input_form)}>"
        if k == "map":
            return f"Record<string, {self.elem(t.item, sf, input_form)}>"
        raise SchemaError(k)

    def elem(self, s: Spec, sf, input_form) -> str:
        inner = self.ts_type(s.type, sf, input_form)
        return f"{inner} | null" if s.nullable else inner

    def output_members(self, r: Record, all_optional: bool = False) -> list:
        """(key, optional, TypeScript type) of each key an output record writes, inlined records expanded."""
        out = []
        for f in r.fields:
            s = f.spec
            if not s.write:
                continue
            opt = all_optional or s.optional or bool(s.write_if)
            if s.inline and s.keys:
                target = self.reg.lookup(s.keys, r.file)
                out += [(k, opt, "number") for k in target.values]
                continue
            if s.inline:
                target = self.reg.lookup(s.type.name, r.file)
                out += self.output_members(target, opt or s.nullable)
                continue
            if s.keys:
                target = self.reg.lookup(s.keys, r.file)
                t = f"Record<{self.name_of(target)}, number>"
            else:
                t = self.ts_type(s.type, r.file, False)
            if s.nullable or s.infinite_as_null:
                t += " | null"
            out.append((f.name, opt, t))
        return out

    def record(self, r: Record, input_form: bool) -> list:
        suffix = "Input" if input_form else ""
        lines = [f"export interface {r.name}{suffix} {{"]
        if r.file.output:
            for key, opt, t in self.output_members(r):
                lines.append(f"  {key}{'?' if opt else ''}: {t};")
            lines.append("}")
            return lines
        for f in r.fields:
            s = f.spec
            opt = s.optional or (input_form and (s.has_default or s.input_optional or
                                                 (f.name == "id" and r.id_prefix is not None)))
            t = self.ts_type(s.type, r.file, input_form)
            if s.nullable:
                t += " | null"
            lines.append(f"  {f.name}{'?' if opt else ''}: {t};")
        lines.append("}")
        return lines

    def write(self) -> str:
        body = []
        for sf in self.reg.files[self.ns]:
            for t in sf.types:
                if isinstance(t, Enum):
                    values = " | ".join(json.dumps(v) for v in t.values)
                    body.append(f"export type {t.name} = {values};")
                    body.append(f"export const {t.name}Values = [{', '.join(json.dumps(v) for v in t.values)}] as const;")
                    if t.labels is not None:
                        pairs = ", ".join(f"{json.dumps(v)}: {json.dumps(text)}" for v, text in t.labels.items())
                        body.append(f"export const {t.name}Labels: Readonly<Record<{t.name}, string>> = {{ {pairs} }};")
                elif isinstance(t, Record) and t.file.output:
                    body += self.record(t, False)
                elif isinstance(t, Record):
                    body += self.record(t, False)
                    body += self.record(t, True)
                else:
                    variants = [self.reg.lookup(v, sf) for v in t.variants]
                    body.append(f"export type {t.name} = {' | '.join(self.name_of(v) for v in variants)};")
                    body.append(
                        f"export type {t.name}Input = {' | '.join(self.name_of(v, 'Input') for v in variants)};")
                body.append("")
            for name, args, result in sf.functions:
                base = pascal(name)
                body.append(f"/** The arguments of the core function '{name}'. */")
                body.append(f"export interface {base}Args {{")
                for f in args:
                    t = self.ts_type(f.spec.type, sf, True)
                    if f.spec.nullable:
                        t += " | null"
                    body.append(f"  {f.name}{'?' if f.spec.optional else ''}: {t};")
                body.append("}")
                rt = self.ts_type(result.type, sf, False)
                if result.nullable:
                    rt += " | null"
                body.append(f"export type {base}Result = {rt};")
                body.append("")
        head = [f"// Generated by core/schema/generate.py from core/{self.ns}/schema/*.yaml. Do not edit.", ""]
        for ns in sorted(self.imports):
            head.append(f"import type {{ {', '.join(sorted(self.imports[ns]))} }} from './{ns}';")
        if self.imports:
            head.append("")
        return "\n".join(head + body).rstrip() + "\n"


def shape_of(registry: Registry, t: TypeRef, sf: SchemaFile):
    """A JSON description of a value's type, for checking written JSON against the declarations."""
    k = t.kind
    if k in ("number", "integer"):
        return "number"
    if k in ("boolean", "string"):
        return k
    if k in ("date", "timestamp"):
        return "string"
    if k == "json":
        return "any"
    if k == "literal":
        return {"literal": t.literal}
    if k == "named":
        target = registry.lookup(t.name, sf)
        if isinstance(target, Enum):
            return {"enum": target.values}
        return {"ref": f"{target.file.namespace}.{target.name}"}
    inner = shape_of(registry, t.item.type, sf)
    if t.item.nullable:
        inner = {"nullable": inner}
    return {k: inner}


def output_shape(registry: Registry, r: Record, all_optional: bool = False) -> dict:
    """{key: {"optional": bool, "type": shape}} of the keys an output record writes."""
    out = {}
    for f in r.fields:
        s = f.spec
        if not s.write:
            continue
        opt = all_optional or s.optional or bool(s.write_if)
        if s.inline and s.keys:
            for key in registry.lookup(s.keys, r.file).values:
                out[key] = {"optional": opt, "type": "number"}
            continue
        if s.inline:
            out.update(output_shape(registry, registry.lookup(s.type.name, r.file), opt or s.nullable))
            continue
        shape = ({"keys": registry.lookup(s.keys, r.file).values} if s.keys
                 else shape_of(registry, s.type, r.file))
        if s.nullable or s.infinite_as_null:
            shape = {"nullable": shape}
        out[f.name] = {"optional": opt, "type": shape}
    return out


def output_shapes(registry: Registry) -> dict:
    shapes = {}
    for ns, files in registry.files.items():
        if ns in registry.test_namespaces:
            continue
        for sf in files:
            if not sf.output:
                continue
            for t in sf.types:
                if isinstance(t, Record):
                    shapes[f"{ns}.{t.name}"] = output_shape(registry, t)
    return dict(sorted(shapes.items()))


def main(argv=None) -> int:
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    g = ap.add_mutually_exclusive_group(required=True)
    g.add_argument("--cpp", nargs=2, metavar=("OUT_DIR", "SCHEMA_DIR"))
    g.add_argument("--ts", metavar="OUT_DIR")
    g.add_argument("--list", metavar="SCHEMA_DIR")
    g.add_argument("--binary", nargs=4, metavar=("AREA::RECORD", "FUNCTION", "JSON", "OUT_CPP"))
    args = ap.parse_args(argv)
    try:
        if args.list:
            print(";".join(cpp_outputs(Path(args.list))))
            return 0
        registry = load_all()
        if args.binary:
            root, function, json_path, out_cpp = args.binary
            generate_binary(registry, root, function, Path(json_path), Path(out_cpp))
        elif args.cpp:
            generate_cpp(registry, Path(args.cpp[1]), Path(args.cpp[0]))
        else:
            out = Path(args.ts)
            out.mkdir(parents=True, exist_ok=True)
            for ns in registry.files:
                if ns in registry.test_namespaces:
                    continue
                write_if_changed(out / f"{ns}.ts", TsWriter(registry, ns).write())
            # Every boundary function a schema declares, by name, for typed calls.
            fn_lines = ["// Generated by core/schema/generate.py: the core functions the schemas declare. Do not edit.", ""]
            entries = []
            for ns in sorted(registry.files):
                if ns in registry.test_namespaces:
                    continue
                names = []
                for sf in registry.files[ns]:
                    for name, _, _ in sf.functions:
                        names.append(name)
                        entries.append(f"  {name}: {{ args: {ns}.{pascal(name)}Args; result: {ns}.{pascal(name)}Result }};")
                if names:
                    fn_lines.append(f"import type * as {ns} from './{ns}';")
            fn_lines += ["", "export interface CoreFunctions {"] + entries + ["}"]
            write_if_changed(out / "functions.ts", "\n".join(fn_lines) + "\n")
            # The keys every output record writes, for the tests that hold the core's
            # JSON to its declared types.
            write_if_changed(out / "shapes.json", json.dumps(output_shapes(registry), indent=1) + "\n")
    except SchemaError as e:
        print(f"generate.py: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
