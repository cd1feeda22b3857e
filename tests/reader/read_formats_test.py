#!/usr/bin/env python3
"""kovra read on a file the program saved itself: every field of all seven forms typed through the
headless host, then the JSON read back with Python's json and the CSV tables with Python's csv.

    read_formats_test.py path/to/kovra
"""
import csv
import io
import json
import os
import subprocess
import sys
import tempfile
import unittest

KOVRA = None

# Field widths as the layout gives them: personal block, each form's position block, shared block.
PERSONAL = [31, 28, 30, 33, 24, 5, 4, 3, 3, 4, 3, 3, 4, 2, 2, 2]
SHARED = [28, 3, 3, 4, 25, 30, 18, 6, 6, 11] + [15, 3, 3, 4] * 3 + [14, 3, 3, 4] * 3 + [36] * 5
POSITION = {
    "Artist": [24, 24, 23, 20, 21, 37, 21, 37, 37, 2, 2, 2, 2, 2, 2],
    "Coder": [33, 21, 23, 37, 31, 16, 26, 20, 25, 13, 26, 26],
    "Courier": [22, 26, 24, 29, 27, 32, 20],
    "Distro. Site": [21, 37, 37, 22, 37, 37, 37, 23, 37, 37],
    "Musician": [11, 9, 24, 37, 37, 10, 26, 37, 6],
    "Writer": [11, 37, 37, 26, 33, 15, 37, 37, 37],
    "Request": [21, 37, 14, 37, 37, 37, 8, 2, 2, 2, 1, 1, 1, 1, 37, 37, 37],
}
# Where each form's button and the other buttons sit in the menu grid (row, column).
BUTTONS = {
    "Artist": (1, 4), "Coder": (2, 1), "Courier": (2, 2), "Musician": (2, 3), "Writer": (2, 4),
    "Request": (3, 1), "Distro. Site": (3, 2), "Save": (1, 3), "Xfer Pers.": (4, 1),
}
# A few captions as the forms show them, where a question spans rows or a row holds several fields.
CAPTIONS = {
    ("Coder", 9): "Voice phone:",
    ("Coder", 21): "What was the first computer you programmed:",
    ("Coder", 28): "Other Lang.: (2)",
    ("Artist", 22): "How many examples can we expect:",
    ("Artist", 27): "How many yrs. Exp.: RiP:",
    ("Writer", 21): "How long does it take you to write a text:",
    ("Writer", 24): "Do you have any special interests:",
    ("Request", 28): "VGA",
    ("Request", 32): "Features",
    ("Request", 72): "Other Features of Program...",
    ("Musician", 64): "Why should you get in KoVRA?",
    ("Courier", 22): "Speed: (2)",
    ("Courier", 33): "Speed:",
    ("Distro. Site", 19): "List Past Affils:",
}
SECTION_ORDER = ["Courier", "Coder", "Artist", "Distro. Site", "Musician", "Writer", "Request"]


def widths(form):
    return PERSONAL + POSITION[form] + SHARED


def typed_text(kind, field, width):
    """What the test types into a field: accented letters, commas and quotes where they fit;
    every seventh field is left empty."""
    if field % 7 == 3:
        return ""
    if width == 1:
        return "X"
    if width <= 4:
        return str(100 * kind + field)[-width:]
    text = f'Ärger {kind}/{field}, "Grüße" ñ Ç ß' if width >= 12 else f"é{kind}.{field}"
    return text[:width].rstrip()


class Menu:
    """The menu highlight, moved from button to button by the cursor keys."""

    def __init__(self):
        self.row, self.column = 1, 1
        self.lines = []

    def choose(self, button):
        row, column = BUTTONS[button]
        keys = (["Down"] * (row - self.row) + ["Up"] * (self.row - row) +
                ["Right"] * (column - self.column) + ["Left"] * (self.column - column))
        if keys:
            self.lines.append("key " + " ".join(keys))
        self.lines.append("key Enter")
        self.row, self.column = row, column


def fill_every_form_script():
    menu = Menu()
    menu.lines.append("key Space")
    menu.choose("Xfer Pers.")  # each form keeps its own personal and shared fields
    for kind, form in enumerate(POSITION, start=1):
        menu.choose(form)
        for field, width in enumerate(widths(form), start=1):
            text = typed_text(kind, field, width)
            if text:
                menu.lines.append("type " + text)
            if len(text) < width:  # a full field moves on by itself
                menu.lines.append("key Enter")
        menu.lines.append("key Esc")
    menu.choose("Save")
    menu.lines.append("key Esc")
    return "\n".join(menu.lines) + "\n"


def run(*args, cwd):
    return subprocess.run([KOVRA, *args], cwd=cwd, capture_output=True, timeout=600)


class ReadWhatTheProgramSaved(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.TemporaryDirectory(prefix="kovra-read-")
        cls.inbox = os.path.join(cls.dir.name, "inbox")
        os.mkdir(cls.inbox)
        with open(os.path.join(cls.dir.name, "script.txt"), "w", encoding="utf-8") as script:
            script.write(fill_every_form_script())
        saved = run("--headless", "--script", "../script.txt", "--clock", "1995-02-13T13:10:00",
                    cwd=cls.inbox)
        assert saved.returncode == 0, saved.stderr
        names = [name for name in os.listdir(cls.inbox) if name.endswith(".APP")]
        assert len(names) == 1, names
        cls.path = os.path.join(cls.inbox, names[0])
        with open(cls.path, "rb") as saved_file:
            cls.bytes = saved_file.read()
        cls.mtime = os.stat(cls.path).st_mtime_ns

    @classmethod
    def tearDownClass(cls):
        cls.dir.cleanup()

    def read(self, *args):
        result = run("read", *args, cwd=self.dir.name)
        self.assertEqual(result.returncode, 0, result.stderr.decode())
        self.assertEqual(result.stderr, b"")
        return result.stdout.decode("utf-8")

    def json_forms(self):
        document = json.loads(self.read("--json", "inbox"))
        [application] = document["applications"]
        self.assertEqual(application["file"], os.path.join("inbox", os.path.basename(self.path)))
        self.assertTrue(application["sound"])
        self.assertEqual(application["problems"], [])
        return application["forms"]

    def test_json_gives_back_every_typed_text_under_its_caption(self):
        forms = self.json_forms()
        self.assertEqual([form["form"] for form in forms], SECTION_ORDER)
        for form in forms:
            kind = list(POSITION).index(form["form"]) + 1
            fields = form["fields"]
            self.assertEqual([f["field"] for f in fields],
                             list(range(1, len(widths(form["form"])) + 1)))
            for f in fields:
                typed = typed_text(kind, f["field"], widths(form["form"])[f["field"] - 1])
                self.assertEqual(f["value"], typed, (form["form"], f["field"]))
                self.assertTrue(f["caption"] and "·" not in f["caption"], f)
                expected = CAPTIONS.get((form["form"], f["field"]))
                if expected:
                    self.assertEqual(f["caption"], expected, (form["form"], f["field"]))

    def test_csv_holds_the_same_captions_and_values_as_the_json(self):
        forms = self.json_forms()
        rows = list(csv.reader(io.StringIO(self.read("--csv", self.path), newline="")))
        header, body = rows[0], rows[1:]
        self.assertEqual(header[:2], ["file", "form"])
        self.assertEqual(len(set(header)), len(header))
        self.assertEqual([row[1] for row in body], SECTION_ORDER)
        for form, row in zip(forms, body):
            cells = dict(zip(header, row))
            self.assert_cells_hold_fields(cells, form["fields"])

    def test_csv_dir_writes_one_table_per_form(self):
        forms = self.json_forms()
        tables = os.path.join(self.dir.name, "tables")
        self.assertEqual(self.read("--csv-dir", tables, "inbox"), "")
        names = sorted(os.listdir(tables))
        self.assertEqual(names, sorted(["artist.csv", "coder.csv", "courier.csv", "distro-site.csv",
                                        "musician.csv", "writer.csv", "request.csv"]))
        for form in forms:
            name = form["form"].lower().replace(". ", "-") + ".csv"
            with open(os.path.join(tables, name), newline="", encoding="utf-8") as table:
                header, row = list(csv.reader(table))
            captions = list(dict.fromkeys(f["caption"] for f in form["fields"]))
            self.assertEqual(header, ["file", "form"] + captions + ["saved", "problems"])
            self.assert_cells_hold_fields(dict(zip(header, row)), form["fields"])

    def assert_cells_hold_fields(self, cells, fields):
        by_caption = {}
        for f in fields:
            by_caption.setdefault(f["caption"], []).append(f["value"])
        for caption, values in by_caption.items():
            cell = cells[caption]
            if len(values) == 1:
                self.assertEqual(cell, values[0], caption)
                continue
            # Several fields under one caption: their texts in order, with the form's separators.
            at = 0
            for value in values:
                found = cell.find(value, at)
                self.assertGreaterEqual(found, 0, (caption, value, cell))
                at = found + len(value)

    def test_text_shows_each_form_and_caption_with_the_typed_text(self):
        text = self.read(self.path)
        self.assertTrue(text.startswith(self.path + "\n  Courier\n    Handle: Ärger 3/1,"))
        self.assertIn("\n    Voice phone: (308)309-\n    Data phone: (311)312-313\n", text)
        self.assertIn("\n    What was the first computer you programmed: Ärger 2/21,", text)
        self.assertIn("\n    Real Name: Ärger 7/2, \"Grüße\" ñ Ç ß\n", text)

    def test_reading_leaves_the_file_as_it_was(self):
        self.read(self.path)
        self.read("--json", self.path)
        with open(self.path, "rb") as saved_file:
            self.assertEqual(saved_file.read(), self.bytes)
        self.assertEqual(os.stat(self.path).st_mtime_ns, self.mtime)


if __name__ == "__main__":
    KOVRA = os.path.abspath(sys.argv.pop(1))
    unittest.main()
