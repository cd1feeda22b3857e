#!/usr/bin/env python3
"""kovra read on a file the program saved itself: every field of all seven forms typed through the
headless host, then the JSON read back with Python's json, the CSV tables with Python's csv, the
workbook with openpyxl (and LibreOffice where it is installed).

    read_formats_test.py path/to/kovra
"""
import csv
import io
import json
import os
import shutil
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
    every seventh field is left empty; the address is a formula a spreadsheet must not run."""
    if field % 7 == 3:
        return ""
    if field == 4:
        return f'=HYPERLINK("http://x.test","{kind}")'[:width]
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

    def assert_cells_hold_fields(self, cells, fields, quoted=True):
        """`quoted`: a CSV's cells, where a leading "'" keeps a formula's text as text."""
        by_caption = {}
        for f in fields:
            by_caption.setdefault(f["caption"], []).append(f["value"])
        for caption, values in by_caption.items():
            cell = cells[caption]
            if len(values) == 1:
                formula = quoted and values[0][:1] in ("=", "+", "-", "@")
                self.assertEqual(cell, "'" + values[0] if formula else values[0], caption)
                continue
            # Several fields under one caption: their texts in order, with the form's separators.
            at = 0
            for value in values:
                found = cell.find(value, at)
                self.assertGreaterEqual(found, 0, (caption, value, cell))
                at = found + len(value)

    def workbook(self):
        import openpyxl  # Debian's python3-openpyxl
        book = os.path.join(self.dir.name, "group.xlsx")
        self.assertEqual(self.read("--xlsx", book, "inbox"), "")
        return book, openpyxl.load_workbook(book)

    def test_workbook_has_a_sheet_per_form_with_the_typed_texts_under_their_captions(self):
        forms = self.json_forms()
        _, workbook = self.workbook()
        self.assertEqual(workbook.sheetnames, SECTION_ORDER)
        for form in forms:
            sheet = workbook[form["form"]]
            self.assertEqual(sheet.freeze_panes, "A2")
            header, row = [[cell for cell in line] for line in sheet.iter_rows(max_row=2)]
            captions = list(dict.fromkeys(f["caption"] for f in form["fields"]))
            self.assertEqual([cell.value for cell in header],
                             captions + ["File", "Saved", "Problems"])
            self.assertTrue(all(cell.data_type == "s" for cell in row if cell.value is not None))
            cells = {h.value: c.value or "" for h, c in zip(header, row)}
            self.assertEqual(cells["File"], os.path.join("inbox", os.path.basename(self.path)))
            self.assertEqual(cells["Saved"], "02-13 13:10")
            self.assertEqual(cells["Problems"], "")
            self.assert_cells_hold_fields(cells, form["fields"], quoted=False)
            for h, c in zip(header, row):  # wide enough for the caption and the longest line
                widest = max(len(line) for line in f"{h.value}\n{c.value or ''}".split("\n"))
                width = sheet.column_dimensions[h.column_letter].width
                self.assertGreaterEqual(width, min(widest, 60), h.value)

    @unittest.skipUnless(shutil.which("libreoffice"), "LibreOffice is not installed")
    def test_libreoffice_reads_the_workbook_as_openpyxl_does(self):
        book, workbook = self.workbook()
        out = os.path.join(self.dir.name, "converted")
        subprocess.run(["libreoffice", "--headless", "--convert-to", "csv:Text - txt - csv "
                        "(StarCalc):44,34,76", "--outdir", out, book], check=True,
                       capture_output=True, timeout=300)
        with open(os.path.join(out, "group.csv"), newline="", encoding="utf-8") as table:
            rows = list(csv.reader(table))
        first = workbook[workbook.sheetnames[0]]
        expected = [[cell.value or "" for cell in line] for line in first.iter_rows()]
        self.assertEqual(rows, expected)

    def test_list_gives_a_line_per_file_and_json_lines_the_same(self):
        name = os.path.join("inbox", os.path.basename(self.path))
        handle, real_name = typed_text(3, 1, 31), typed_text(3, 2, 28)
        self.assertEqual(self.read("--list", "inbox"),
                         f"{name}\t02-13 13:10\t{', '.join(SECTION_ORDER)}\t{handle}\t"
                         f"{real_name}\tsound\n")
        [line] = self.read("--list", "--json", "inbox").splitlines()
        self.assertEqual(json.loads(line), {
            "file": name, "saved": "02-13 13:10", "forms": SECTION_ORDER, "handle": handle,
            "real_name": real_name, "sound": True, "problems": 0})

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
