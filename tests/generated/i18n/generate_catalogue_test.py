#!/usr/bin/env python3
"""Tests of the catalogue generator on small data sets: inheritance, sharing, checks, output."""

import importlib.util
import json
import pathlib
import sys
import tempfile
import unittest

GENERATOR = pathlib.Path(sys.argv.pop(1))
spec = importlib.util.spec_from_file_location("generate_catalogue", GENERATOR)
generator = importlib.util.module_from_spec(spec)
spec.loader.exec_module(generator)

SOURCE = {
    "bye": "Bye",
    "delete": "Delete",
    "hello": "Hello",
    "x_items": {"parameters": {"x": "integer"}, "plural": {"one": "{x} item", "other": "{x} items"}},
    "x_of_y": {"parameters": {"x": "integer", "y": "text"}, "text": "{x} of {y}"},
}
LOCALES = [
    {"locale": "de"},
    {"locale": "en"},
    {"locale": "zh_CN", "parent": "zh"},
    {"locale": "zh_TW", "parent": "zh"},
    {"locale": "zh"},
]


class DataSet:
    def __init__(self, test, translations, source=SOURCE, locales=LOCALES):
        folder = tempfile.TemporaryDirectory()
        test.addCleanup(folder.cleanup)
        self.path = pathlib.Path(folder.name)
        (self.path / "locales.json").write_text(json.dumps({"source": "en", "locales": locales}), encoding="utf-8")
        (self.path / "en.json").write_text(json.dumps(source), encoding="utf-8")
        for locale, texts in translations.items():
            (self.path / f"{locale}.json").write_text(json.dumps(texts, ensure_ascii=False), encoding="utf-8")

    def resolve(self):
        source, locales, by_locale, keys, texts = generator.load(self.path)
        shared = generator.resolve_tables(source, locales, by_locale, keys, texts)
        return by_locale, shared


class Inheritance(unittest.TestCase):
    def test_translations_fall_back_to_their_parent_then_to_the_source(self):
        data = DataSet(
            self,
            {
                "zh": {"hello": "你好", "x_items": {"plural": {"other": "{x} 项"}}},
                "zh_TW": {"hello": "妳好", "x_of_y": "{y} 的 {x}"},
            }
        )
        by_locale, shared = data.resolve()
        zh_tw = by_locale["zh_TW"].table
        self.assertEqual(zh_tw["hello"], "妳好")
        self.assertEqual(zh_tw["bye"], "Bye")
        self.assertEqual(zh_tw["x_items"], by_locale["zh"].table["x_items"])
        self.assertEqual(zh_tw["x_of_y"][5], (1, " 的 ", 0))
        self.assertEqual(by_locale["de"].table, by_locale["en"].table)
        # Classes with nothing of their own share the table they fall back on.
        self.assertEqual(shared, {"de": "en", "en": "en", "zh_CN": "zh", "zh_TW": "zh_TW", "zh": "zh"})

    def test_a_translation_equal_to_its_fallback_shares_its_table(self):
        _, shared = DataSet(self, {"zh_TW": {"hello": "Hello"}}).resolve()
        self.assertEqual(shared["zh_TW"], "en")


class Checks(unittest.TestCase):
    def assertRejected(self, translations, message, source=SOURCE):
        with self.assertRaisesRegex(generator.DataError, message):
            DataSet(self, translations, source).resolve()

    def test_bad_translations_are_rejected(self):
        self.assertRejected({"zh": {"helo": "你好"}}, "unknown keys")
        self.assertRejected({"zh": {"x_of_y": "{x} {w}"}}, r"\{w\} is not a parameter")
        self.assertRejected({"zh": {"x_of_y": "{x} } {y}"}}, "brace")
        self.assertRejected({"zh": {"x_items": {"plural": {"one": "{x}"}}}}, "other required")
        self.assertRejected({"zh": {"x_items": {"plural": {"several": "{x}", "other": "{x}"}}}}, "other required")
        self.assertRejected({"zh": {"x_items": "{x} 项"}}, "needs plural forms")
        self.assertRejected({"zh": {"hello": {"text": "你好"}}}, "a string")

    def test_bad_source_entries_are_rejected(self):
        def source_with(**entries):
            return {**SOURCE, **entries}

        self.assertRejected({}, "parameters are x, y, z", source_with(y_items={"parameters": {"y": "text"}, "text": "{y}"}))
        self.assertRejected({}, "unknown parameter type", source_with(x_a={"parameters": {"x": "number"}, "text": "{x}"}))
        self.assertRejected({}, "counts its first", source_with(x_b={"parameters": {"x": "text"}, "plural": {"other": "{x}"}}))
        self.assertRejected({}, "empty text", source_with(blank=""))
        self.assertRejected({}, "not a usable key name", source_with(**{"Hello": "Hello"}))
        self.assertRejected({}, "not a usable key name", source_with(text="Text"))

    def test_empty_texts_and_exact_forms_in_a_translation_are_rejected(self):
        # An empty text would show nothing where the English text shows something.
        self.assertRejected({"zh": {"bye": ""}}, "zh.json:bye: empty text")
        self.assertRejected({"zh": {"x_of_y": ""}}, "zh.json:x_of_y: empty text")
        self.assertRejected({"zh": {"x_items": {"plural": {"one": "", "other": "{x} 项"}}}}, r"x_items\.one: empty text")
        # zero and two are taken as the forms for exactly 0 and 2, not as categories.
        self.assertRejected({"zh": {"x_items": {"plural": {"zero": "无", "other": "{x} 项"}}}}, "no zero form")
        self.assertRejected({"zh_TW": {"x_items": {"plural": {"two": "{x} 項", "other": "{x} 項"}}}}, "no two form")

    def test_the_source_may_give_exact_forms(self):
        source = {**SOURCE, "x_files": {"parameters": {"x": "integer"}, "plural": {"zero": "No files", "other": "{x} files"}}}
        by_locale, _ = DataSet(self, {"zh": {"x_files": {"plural": {"other": "{x} 个文件"}}}}, source).resolve()
        self.assertEqual(by_locale["en"].table["x_files"][0], ("No files",))
        self.assertIsNone(by_locale["zh"].table["x_files"][0])


class Output(unittest.TestCase):
    def test_writes_every_class_and_escapes_texts(self):
        data = DataSet(self, {"zh": {"hello": "你好 😀 \"q\"\n\\\t"}})
        with tempfile.TemporaryDirectory() as out:
            sys.argv = ["generate_catalogue.py", "--data", str(data.path), "--output", out]
            self.assertEqual(generator.main(), 0)
            files = sorted(p.name for p in pathlib.Path(out).iterdir())
            for stem in ["app_localizations", "app_localizations_tables", "lookup_app_localizations"] + [
                f"app_localizations_{l['locale'].lower()}" for l in LOCALES
            ]:
                self.assertIn(f"{stem}.h", files)
                self.assertIn(f"{stem}.cpp", files)
            header = (pathlib.Path(out) / "app_localizations.h").read_text(encoding="utf-8")
            self.assertIn("const QString &delete_() const", header)
            self.assertIn("QString x_of_y(qint64 x, QStringView y) const;", header)
            self.assertIn("const CatalogueMessage *message(QStringView key) const;", header)
            tables = (pathlib.Path(out) / "app_localizations_tables.cpp").read_text(encoding="utf-8")
            self.assertIn(r'QStringLiteral("\u4f60\u597d \U0001f600 \"q\"\n\\\011"),', tables)
            zh_cn = (pathlib.Path(out) / "app_localizations_zh_cn.cpp").read_text(encoding="utf-8")
            self.assertIn('AppLocalizationsZh(QStringLiteral("zh_CN"), catalogue_tables::Zh)', zh_cn)


if __name__ == "__main__":
    unittest.main()
