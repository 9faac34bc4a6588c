#!/usr/bin/env python3
"""Turns the message catalogue's data files into C++ classes.

Data files (data/):
  locales.json  The classes, one per locale, in the order the locale rule tries
                them: {"locale": "es_ES", "parent": "es", "name": "Spanish (Spain)"}.
                "source" names the locale whose file defines every key.
  <locale>.json The texts of one locale, key by key. The source file holds every
                key: a getter's text is a string; a method is an object with
                "parameters" ({"x": "integer" | "decimal" | "text" | "any", ...},
                in argument order) and either "text" (one pattern) or "plural"
                (patterns by CLDR category: zero, one, two, few, many, other;
                other is required; the count is the first parameter).
                A translation holds only the keys it translates: a string for a
                getter or a plain method, {"plural": {...}} for a counting one,
                without zero or two forms (those would be read as the exact forms
                for 0 and 2, which a translation does not mean). No text is empty.
                A pattern names its arguments in braces: "Delete {x}".

A class without a text of its own for a key answers with its parent's text, and
a class without a parent with the source text. A locale without a data file
answers entirely so.
"""

import argparse
import json
import pathlib
import re
import sys

CATEGORIES = ["zero", "one", "two", "few", "many", "other"]
PARAMETER_TYPES = {
    "integer": "qint64",
    "decimal": "double",
    "text": "QStringView",
    "any": "const QVariant &",
}
CPP_KEYWORDS = set(
    """alignas alignof and and_eq asm auto bitand bitor bool break case catch char char8_t
    char16_t char32_t class compl concept const consteval constexpr constinit const_cast
    continue co_await co_return co_yield decltype default delete do double dynamic_cast else
    enum explicit export extern false float for friend goto if inline int long mutable
    namespace new noexcept not not_eq nullptr operator or or_eq private protected public
    register reinterpret_cast requires return short signed sizeof static static_assert
    static_cast struct switch template this thread_local throw true try typedef typeid
    typename union unsigned using virtual void volatile wchar_t while xor xor_eq
    signals slots emit foreach forever unix linux""".split()
)
RESERVED_MEMBERS = {"localeName", "supportedLocales", "getterKeys", "methodKeys", "text"}
KEY_PATTERN = re.compile(r"^[a-z][a-z0-9_]*$")
PLACEHOLDER = re.compile(r"\{([a-z])\}")


class DataError(Exception):
    pass


def cpp_name(key):
    return key + "_" if key in CPP_KEYWORDS else key


def class_suffix(locale):
    return "".join(part[:1].upper() + part[1:].lower() for part in locale.split("_"))


def file_stem(locale):
    return "app_localizations_" + locale.lower()


def parse_pattern(text, parameters, where):
    """Splits a pattern into literal pieces and argument indexes."""
    pieces = []
    position = 0
    for match in PLACEHOLDER.finditer(text):
        literal = text[position : match.start()]
        check_literal(literal, where)
        if literal:
            pieces.append(literal)
        name = match.group(1)
        if name not in parameters:
            raise DataError(f"{where}: {{{name}}} is not a parameter")
        pieces.append(parameters.index(name))
        position = match.end()
    literal = text[position:]
    check_literal(literal, where)
    if literal:
        pieces.append(literal)
    return tuple(pieces)


def check_literal(literal, where):
    if "{" in literal or "}" in literal:
        raise DataError(f"{where}: a brace that is not a placeholder")


class Key:
    def __init__(self, name, value):
        if not KEY_PATTERN.match(name) or cpp_name(name) in RESERVED_MEMBERS:
            raise DataError(f"{name}: not a usable key name")
        self.name = name
        self.cpp = cpp_name(name)
        if isinstance(value, str):
            self.parameters = []
            self.types = []
            self.plural = False
            self.text = value
            return
        if not isinstance(value, dict) or "parameters" not in value:
            raise DataError(f"{name}: a method needs its parameters")
        self.parameters = list(value["parameters"].keys())
        self.types = list(value["parameters"].values())
        if self.parameters != ["x", "y", "z"][: len(self.parameters)] or not self.parameters:
            raise DataError(f"{name}: parameters are x, y, z in order")
        for kind in self.types:
            if kind not in PARAMETER_TYPES:
                raise DataError(f"{name}: unknown parameter type {kind}")
        self.plural = "plural" in value
        if self.plural and self.types[0] != "integer":
            raise DataError(f"{name}: a counting method counts its first, whole-number parameter")
        self.text = value["plural"] if self.plural else value.get("text")
        if self.text is None:
            raise DataError(f"{name}: a method needs a text or plural forms")

    @property
    def is_method(self):
        return bool(self.parameters)

    def message(self, value, where, translation=False):
        """The patterns of one locale's text for this method, by category."""
        if self.plural:
            forms = value.get("plural") if isinstance(value, dict) else None
            if not isinstance(forms, dict):
                raise DataError(f"{where}: a counting method needs plural forms")
            if "other" not in forms or any(c not in CATEGORIES for c in forms):
                raise DataError(f"{where}: plural forms are {', '.join(CATEGORIES)}, other required")
            exact = [c for c in ("zero", "two") if c in forms]
            if translation and exact:
                raise DataError(f"{where}: a translation has no {' or '.join(exact)} form")
            for c, form in forms.items():
                if form == "":
                    raise DataError(f"{where}.{c}: empty text")
            return tuple(
                parse_pattern(forms[c], self.parameters, f"{where}.{c}") if c in forms else None
                for c in CATEGORIES
            )
        if isinstance(value, dict):
            value = value.get("text")
        if not isinstance(value, str):
            raise DataError(f"{where}: a text is expected")
        if value == "":
            raise DataError(f"{where}: empty text")
        return tuple(parse_pattern(value, self.parameters, where) if c == "other" else None for c in CATEGORIES)


class Locale:
    def __init__(self, entry):
        self.locale = entry["locale"]
        parts = self.locale.split("_")
        self.language = parts[0]
        self.country = parts[1] if len(parts) > 1 else ""
        self.parent = entry.get("parent")
        self.name = entry.get("name", self.locale)
        self.class_name = "AppLocalizations" + class_suffix(self.locale)
        self.stem = file_stem(self.locale)
        self.children = []
        self.table = None


def load(data_dir):
    manifest = json.loads((data_dir / "locales.json").read_text(encoding="utf-8"))
    locales = [Locale(entry) for entry in manifest["locales"]]
    by_locale = {l.locale: l for l in locales}
    for l in locales:
        if l.parent:
            if l.parent not in by_locale:
                raise DataError(f"{l.locale}: unknown parent {l.parent}")
            by_locale[l.parent].children.append(l)
    source = manifest["source"]
    raw = json.loads((data_dir / f"{source}.json").read_text(encoding="utf-8"))
    keys = [Key(name, value) for name, value in raw.items()]
    cpp_names = [k.cpp for k in keys]
    if len(set(cpp_names)) != len(cpp_names):
        raise DataError("two keys share one member name")
    texts = {source: raw}
    for l in locales:
        path = data_dir / f"{l.locale}.json"
        if l.locale != source and path.exists():
            texts[l.locale] = json.loads(path.read_text(encoding="utf-8"))
    for locale, entries in texts.items():
        unknown = set(entries) - set(raw)
        if unknown:
            raise DataError(f"{locale}.json: unknown keys {sorted(unknown)}")
    return source, locales, by_locale, keys, texts


def resolve_tables(source, locales, by_locale, keys, texts):
    """Gives each locale its text for every key, inheriting where it has none."""
    resolved = {}

    def resolve(l):
        if l.locale in resolved:
            return resolved[l.locale]
        if l.parent:
            inherited = resolve(by_locale[l.parent])
        elif l.locale != source:
            inherited = resolve(by_locale[source]) if source in by_locale else None
        else:
            inherited = None
        own = texts.get(l.locale, {})
        table = {}
        for key in keys:
            where = f"{l.locale}.json:{key.name}"
            if key.name in own:
                value = own[key.name]
                if key.is_method:
                    table[key.name] = key.message(value, where, translation=l.locale != source)
                elif isinstance(value, str):
                    table[key.name] = value
                else:
                    raise DataError(f"{where}: a getter's text is a string")
            elif inherited is not None:
                table[key.name] = inherited[key.name]
            else:
                raise DataError(f"{where}: missing")
            if not key.is_method and table[key.name] == "":
                raise DataError(f"{where}: empty text")
        resolved[l.locale] = table
        return table

    for l in locales:
        l.table = resolve(l)
    # A class whose every text equals the texts it falls back on shares that table.
    shared = {}

    def owner(l):
        if l.locale not in shared:
            fallback = by_locale[l.parent] if l.parent else by_locale.get(source) if l.locale != source else None
            shared[l.locale] = owner(fallback) if fallback is not None and fallback.table == l.table else l.locale
        return shared[l.locale]

    for l in locales:
        owner(l)
    return shared


def utf16_length(text):
    return len(text.encode("utf-16-le")) // 2


def cpp_string(text, prefix="u"):
    out = []
    for ch in text:
        code = ord(ch)
        if ch == "\\":
            out.append("\\\\")
        elif ch == '"':
            out.append('\\"')
        elif ch == "\n":
            out.append("\\n")
        elif code < 0x20 or code == 0x7F:
            out.append("\\%03o" % code)
        elif code < 0x80:
            out.append(ch)
        elif code <= 0xFFFF:
            out.append("\\u%04x" % code)
        else:
            out.append("\\U%08x" % code)
    return prefix + '"' + "".join(out) + '"'


def string_view(text):
    return f"QStringView({cpp_string(text)}, {utf16_length(text)})"


def comment_text(key):
    if not key.is_method:
        return json.dumps(key.text, ensure_ascii=False)
    if key.plural:
        return " / ".join(json.dumps(key.text[c], ensure_ascii=False) for c in CATEGORIES if c in key.text)
    return json.dumps(key.text, ensure_ascii=False)


HEADER_NOTE = "// Generated by generate_catalogue.py from the catalogue's data files. Do not edit.\n"


def signature(key):
    parameters = ", ".join(f"{PARAMETER_TYPES[t]}{'' if t == 'any' else ' '}{p}" for p, t in zip(key.parameters, key.types))
    return f"QString {key.cpp}({parameters}) const"


def write_base_header(keys):
    getters = [k for k in keys if not k.is_method]
    lines = [
        HEADER_NOTE,
        "#pragma once",
        "",
        '#include "generated/i18n/app_locale.h"',
        '#include "generated/i18n/catalogue_message.h"',
        "",
        "#include <QList>",
        "#include <QString>",
        "#include <QStringList>",
        "#include <QStringView>",
        "#include <QVariant>",
        "#include <QVariantList>",
        "",
        "#include <optional>",
        "",
        "// The message catalogue: one getter for every text of the interface and one method for every",
        "// text that takes arguments, named by the text's key. A key that is a C++ keyword gets a",
        "// trailing underscore (`delete_()`, `public_()`); `continue_`, `default_` and `switch_` are",
        "// keys in their own right.",
        "//",
        "// Getters return a reference to constant text that lives as long as the program: the call does",
        "// no work and allocates nothing, and copying the QString allocates nothing either (it shares",
        "// the static data). Methods put their arguments in on each call: whole numbers in plain digits",
        "// without grouping, decimals in their shortest exact form with at least one decimal place",
        "// (125.0), texts unchanged, any other value through its text form. A counting method picks its",
        "// form by the count: exact 0, 1 and 2 forms first, then the plural category of the count under",
        "// the rules of `localeName()`, then the other form.",
        "//",
        "// One subclass per language (lookupAppLocalizations picks it). Instances are immutable: they",
        "// hold their locale name and their language's constant texts. Nothing of the catalogue fails.",
        "class AppLocalizations {",
        "public:",
        "    // The constant texts of one language, in key order.",
        "    struct Table {",
        "        const QString *const *getters;",
        "        const CatalogueMessage *const *methods;",
        "    };",
        "",
        "    virtual ~AppLocalizations() = 0;",
        "    AppLocalizations(const AppLocalizations &) = delete;",
        "    AppLocalizations &operator=(const AppLocalizations &) = delete;",
        "",
        '    // The canonical name of the locale served: "en", "es_ES", "zh_TW".',
        "    const QString &localeName() const { return _localeName; }",
        "",
        "    // The locales the catalogue serves, in the order the locale rule tries them.",
        "    static const QList<AppLocale> &supportedLocales();",
        "",
        "    // The keys of the getters and of the methods, in catalogue order, as the catalogue writes them.",
        "    static const QStringList &getterKeys();",
        "    static const QStringList &methodKeys();",
        "",
        "    // The text of a key named at run time (the QML strings object, the probe): a getter when",
        "    // `arguments` is empty, a method given exactly its arguments. Whole-number and decimal",
        "    // parameters also take their digits as text. Nothing when no key has that name or the",
        "    // arguments do not fit its parameters.",
        "    std::optional<QString> text(QStringView key, const QVariantList &arguments = {}) const;",
        "",
        "    // The constant forms of the method named `key`, as this language holds them; null for a",
        "    // getter or an unknown key. (The getter `message()` is the text of the key \"message\".)",
        "    const CatalogueMessage *message(QStringView key) const;",
        "",
    ]
    getter_index = 0
    method_index = 0
    for key in keys:
        lines.append(f"    // {comment_text(key)}")
        if key.is_method:
            lines.append(f"    {signature(key)};")
            method_index += 1
        else:
            lines.append(f"    const QString &{key.cpp}() const {{ return *_getters[{getter_index}]; }}")
            getter_index += 1
    lines += [
        "",
        "protected:",
        "    AppLocalizations(QString localeName, const Table &table);",
        "",
        "private:",
        "    QString _localeName;",
        "    const QString *const *_getters;",
        "    const CatalogueMessage *const *_methods;",
        "};",
        "",
    ]
    assert getter_index == len(getters)
    return "\n".join(lines)


def argument_text(kind, name):
    if kind == "integer":
        return f"CatalogueArgument::whole({name})"
    if kind == "decimal":
        return f"CatalogueArgument::decimal({name})"
    if kind == "any":
        return f"CatalogueArgument::any({name})"
    return name


def write_base_source(keys, locales):
    methods = [k for k in keys if k.is_method]
    getters = [k for k in keys if not k.is_method]
    lines = [
        HEADER_NOTE,
        '#include "generated/i18n/app_localizations.h"',
        "",
        '#include "generated/i18n/catalogue_argument.h"',
        "",
        "#include <algorithm>",
        "#include <utility>",
        "",
        "namespace {",
        "// Every key by name, sorted, with its getter or method index and its number of parameters.",
        "struct Member {",
        "    QStringView key;",
        "    int getter;",
        "    int method;",
        "    int parameters;",
        "};",
        "",
        "constexpr Member kMembers[] = {",
    ]
    getter_of = {k.name: i for i, k in enumerate(getters)}
    method_of = {k.name: i for i, k in enumerate(methods)}
    for key in sorted(keys, key=lambda k: k.name.encode("utf-16-be")):
        lines.append(
            f"    {{{string_view(key.name)}, {getter_of.get(key.name, -1)}, {method_of.get(key.name, -1)}, {len(key.parameters)}}},"
        )
    lines += [
        "};",
        "",
        "const Member *findMember(QStringView key) {",
        "    const auto *found = std::lower_bound(std::begin(kMembers), std::end(kMembers), key,",
        "                                         [](const Member &member, QStringView k) { return member.key < k; });",
        "    return found != std::end(kMembers) && found->key == key ? found : nullptr;",
        "}",
        "",
        "QStringList keyList(std::initializer_list<QStringView> keys) {",
        "    QStringList list;",
        "    list.reserve(qsizetype(keys.size()));",
        "    for (QStringView key : keys) list.append(key.toString());",
        "    return list;",
        "}",
        "} // namespace",
        "",
        "AppLocalizations::AppLocalizations(QString localeName, const Table &table)",
        "    : _localeName(std::move(localeName)), _getters(table.getters), _methods(table.methods) {}",
        "",
        "AppLocalizations::~AppLocalizations() = default;",
        "",
        "const QList<AppLocale> &AppLocalizations::supportedLocales() {",
        "    static const QList<AppLocale> locales{",
    ]
    for l in locales:
        if l.country:
            lines.append(f'        AppLocale(QStringLiteral("{l.language}"), QStringLiteral("{l.country}")),')
        else:
            lines.append(f'        AppLocale(QStringLiteral("{l.language}")),')
    lines += [
        "    };",
        "    return locales;",
        "}",
        "",
        "const QStringList &AppLocalizations::getterKeys() {",
        "    static const QStringList keys = keyList({",
    ]
    lines += [f"        u\"{k.name}\"," for k in getters]
    lines += [
        "    });",
        "    return keys;",
        "}",
        "",
        "const QStringList &AppLocalizations::methodKeys() {",
        "    static const QStringList keys = keyList({",
    ]
    lines += [f"        u\"{k.name}\"," for k in methods]
    lines += [
        "    });",
        "    return keys;",
        "}",
        "",
        "const CatalogueMessage *AppLocalizations::message(QStringView key) const {",
        "    const Member *member = findMember(key);",
        "    return member != nullptr && member->method >= 0 ? _methods[member->method] : nullptr;",
        "}",
        "",
        "std::optional<QString> AppLocalizations::text(QStringView key, const QVariantList &arguments) const {",
        "    const Member *member = findMember(key);",
        "    if (member == nullptr || arguments.size() != member->parameters) return std::nullopt;",
        "    if (member->getter >= 0) return *_getters[member->getter];",
        "    switch (member->method) {",
    ]
    for index, key in enumerate(methods):
        lines.append(f"    case {index}: {{")
        names = []
        for position, (name, kind) in enumerate(zip(key.parameters, key.types)):
            if kind == "any":
                names.append(f"arguments[{position}]")
                continue
            converter = {"integer": "toWhole", "decimal": "toDecimal", "text": "toText"}[kind]
            lines.append(f"        const auto {name} = CatalogueArgument::{converter}(arguments[{position}]);")
            lines.append(f"        if (!{name}) return std::nullopt;")
            names.append(f"*{name}")
        lines.append(f"        return {key.cpp}({', '.join(names)});")
        lines.append("    }")
    lines += [
        "    default: return std::nullopt;",
        "    }",
        "}",
        "",
    ]
    for index, key in enumerate(methods):
        parameters = ", ".join(
            f"{PARAMETER_TYPES[t]}{'' if t == 'any' else ' '}{p}" for p, t in zip(key.parameters, key.types)
        )
        arguments = ", ".join(argument_text(t, p) for p, t in zip(key.parameters, key.types))
        lines.append(f"QString AppLocalizations::{key.cpp}({parameters}) const {{")
        if key.plural:
            lines.append(f"    return _methods[{index}]->formatCount(_localeName, x, {{{arguments}}});")
        else:
            lines.append(f"    return _methods[{index}]->format({{{arguments}}});")
        lines.append("}")
        lines.append("")
    return "\n".join(lines)


def write_tables(keys, locales, shared):
    getters = [k for k in keys if not k.is_method]
    methods = [k for k in keys if k.is_method]
    owners = [l for l in locales if shared[l.locale] == l.locale]
    texts = {}
    messages = {}
    for l in owners:
        for key in getters:
            texts.setdefault(l.table[key.name], len(texts))
        for key in methods:
            messages.setdefault(l.table[key.name], len(messages))
    header = [
        HEADER_NOTE,
        "#pragma once",
        "",
        '#include "generated/i18n/app_localizations.h"',
        "",
        "// The constant texts of each language that has texts of its own.",
        "namespace catalogue_tables {",
    ]
    header += [f"extern const AppLocalizations::Table {class_suffix(l.locale)};" for l in owners]
    header += ["} // namespace catalogue_tables", ""]

    source = [
        HEADER_NOTE,
        '#include "generated/i18n/app_localizations_tables.h"',
        "",
        "namespace catalogue_tables {",
        "namespace {",
        "const QString kTexts[] = {",
    ]
    source += [f"    QStringLiteral({cpp_string(text, prefix='')})," for text in texts]
    source += ["};", ""]
    for message, index in messages.items():
        for category, pattern in zip(CATEGORIES, message):
            if pattern:
                items = ", ".join(
                    f"{{{string_view(piece)}, -1}}" if isinstance(piece, str) else f"{{{{}}, {piece}}}"
                    for piece in pattern
                )
                source.append(f"constexpr CatalogueMessage::Piece kPieces{index}_{category}[] = {{{items}}};")
        forms = ", ".join(
            "{nullptr, 0, false}"
            if pattern is None
            else ("{nullptr, 0, true}" if not pattern else f"{{kPieces{index}_{category}, {len(pattern)}, true}}")
            for category, pattern in zip(CATEGORIES, message)
        )
        source.append(f"constexpr CatalogueMessage kMessage{index}{{{{{{{forms}}}}}}};")
    source.append("")
    for l in owners:
        suffix = class_suffix(l.locale)
        source.append(f"const QString *const k{suffix}Getters[] = {{")
        source += [f"    &kTexts[{texts[l.table[k.name]]}]," for k in getters]
        source.append("};")
        source.append(f"const CatalogueMessage *const k{suffix}Methods[] = {{")
        source += [f"    &kMessage{messages[l.table[k.name]]}," for k in methods]
        source.append("};")
        source.append("")
    source.append("} // namespace")
    source.append("")
    for l in owners:
        suffix = class_suffix(l.locale)
        source.append(f"const AppLocalizations::Table {suffix}{{k{suffix}Getters, k{suffix}Methods}};")
    source += ["} // namespace catalogue_tables", ""]
    return "\n".join(header), "\n".join(source)


def write_class(l, by_locale, shared):
    parent = by_locale[l.parent] if l.parent else None
    base = parent.class_name if parent else "AppLocalizations"
    include = f"generated/i18n/{parent.stem}.h" if parent else "generated/i18n/app_localizations.h"
    table = f"catalogue_tables::{class_suffix(shared[l.locale])}"
    header = [
        HEADER_NOTE,
        "#pragma once",
        "",
        f'#include "{include}"',
        "",
        f'// The {l.name} catalogue; its instances serve the locale "{l.locale}".',
        f"class {l.class_name} : public {base} {{",
        "public:",
        f"    {l.class_name}();",
    ]
    if l.children:
        header += ["", "protected:", f"    {l.class_name}(QString localeName, const Table &table);"]
    header += ["};", ""]
    source = [
        HEADER_NOTE,
        f'#include "generated/i18n/{l.stem}.h"',
        "",
        '#include "generated/i18n/app_localizations_tables.h"',
        "",
        "#include <utility>",
        "",
        f'{l.class_name}::{l.class_name}() : {base}(QStringLiteral("{l.locale}"), {table}) {{}}',
    ]
    if l.children:
        source += [
            "",
            f"{l.class_name}::{l.class_name}(QString localeName, const Table &table)",
            f"    : {base}(std::move(localeName), table) {{}}",
        ]
    source.append("")
    return "\n".join(header), "\n".join(source)


def write_lookup(locales):
    header = [
        HEADER_NOTE,
        "#pragma once",
        "",
        '#include "generated/i18n/app_locale.h"',
        '#include "generated/i18n/app_localizations.h"',
        "",
        "#include <memory>",
        "",
        "// A new catalogue instance for `locale`: first by language and country (es_ES, pt_PT, sv_SE,",
        "// zh_CN, zh_TW), then by language alone; the script is never looked at. Throws",
        "// std::invalid_argument for a language the catalogue does not serve.",
        "std::unique_ptr<AppLocalizations> lookupAppLocalizations(const AppLocale &locale);",
        "",
    ]
    source = [HEADER_NOTE, '#include "generated/i18n/lookup_app_localizations.h"', ""]
    source += [f'#include "generated/i18n/{l.stem}.h"' for l in locales]
    source += [
        "",
        "#include <stdexcept>",
        "",
        "std::unique_ptr<AppLocalizations> lookupAppLocalizations(const AppLocale &locale) {",
        "    const QString &language = locale.languageCode();",
        "    const QString &country = locale.countryCode();",
    ]
    for l in locales:
        if l.country:
            source.append(
                f'    if (language == u"{l.language}" && country == u"{l.country}") return std::make_unique<{l.class_name}>();'
            )
    for l in locales:
        if not l.country:
            source.append(f'    if (language == u"{l.language}") return std::make_unique<{l.class_name}>();')
    source += [
        '    const QString message = QStringLiteral("AppLocalizations.delegate failed to load unsupported locale \\"") +',
        "                            locale.toString() +",
        '                            QStringLiteral("\\". This is likely an issue with the localizations generation "',
        '                                           "tool. Please file an issue with a reproducible sample and the "',
        '                                           "generator configuration that was used.");',
        "    throw std::invalid_argument(message.toStdString());",
        "}",
        "",
    ]
    return "\n".join(header), "\n".join(source)


def write_qml_properties(keys):
    """The catalogue's getters as QML properties, so that views and qmllint see every key."""
    getters = [k for k in keys if not k.is_method]
    header = [
        HEADER_NOTE,
        "#pragma once",
        "",
        "#include <QObject>",
        "#include <QString>",
        "",
        "// One read-only property per getter key of the catalogue, named as the key, holding the",
        "// text of the current catalogue (R::strings()). textsChanged() tells every binding to read",
        "// again after a language switch.",
        "class LocalizedStringProperties : public QObject {",
        "    Q_OBJECT",
    ]
    header += [f"    Q_PROPERTY(QString {k.name} READ text_{k.name} NOTIFY textsChanged)" for k in getters]
    header += ["", "public:", "    using QObject::QObject;", ""]
    header += [f"    QString text_{k.name}() const;" for k in getters]
    header += ["", "Q_SIGNALS:", "    void textsChanged();", "};", ""]
    source = [
        HEADER_NOTE,
        '#include "generated/i18n/localized_string_properties.h"',
        "",
        '#include "generated/i18n/app_localizations.h"',
        '#include "r.h"',
        "",
    ]
    source += [f"QString LocalizedStringProperties::text_{k.name}() const {{ return R::strings().{k.cpp}(); }}"
               for k in getters]
    source.append("")
    return "\n".join(header), "\n".join(source)


def write_if_changed(path, content):
    if path.exists() and path.read_text(encoding="utf-8") == content:
        return
    path.write_text(content, encoding="utf-8")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--data", required=True, type=pathlib.Path, help="folder of the data files")
    parser.add_argument("--output", required=True, type=pathlib.Path, help="folder for the C++ files")
    args = parser.parse_args()
    try:
        source, locales, by_locale, keys, texts = load(args.data)
        shared = resolve_tables(source, locales, by_locale, keys, texts)
    except (DataError, KeyError, ValueError) as error:
        print(f"generate_catalogue: {error}", file=sys.stderr)
        return 1
    args.output.mkdir(parents=True, exist_ok=True)
    outputs = {
        "app_localizations.h": write_base_header(keys),
        "app_localizations.cpp": write_base_source(keys, locales),
    }
    outputs["app_localizations_tables.h"], outputs["app_localizations_tables.cpp"] = write_tables(
        keys, locales, shared
    )
    for l in locales:
        outputs[f"{l.stem}.h"], outputs[f"{l.stem}.cpp"] = write_class(l, by_locale, shared)
    outputs["lookup_app_localizations.h"], outputs["lookup_app_localizations.cpp"] = write_lookup(locales)
    outputs["localized_string_properties.h"], outputs["localized_string_properties.cpp"] = write_qml_properties(keys)
    for name, content in outputs.items():
        write_if_changed(args.output / name, content)
    return 0


if __name__ == "__main__":
    sys.exit(main())
