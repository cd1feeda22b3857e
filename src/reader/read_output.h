// The ways the reader shows applications: plain text and a list for people, JSON and CSV for
// tools. All UTF-8; field texts are decoded from code page 437. Each is written one application
// at a time, so that what a run holds does not grow with the number of files.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "reader/application_reader.h"
#include "reader/form_entries.h"

namespace kovra {

struct ReadFile {
  std::string name;  // as the user named it, or the directory joined with the listed name
  ReadApplication application;
};

// One way of showing applications: each call appends to `out`, which the caller writes out.
class ReadOutput {
 public:
  virtual ~ReadOutput() = default;
  virtual void begin(std::string& /*out*/) {}
  virtual void add(std::string& out, const ReadFile& file) = 0;
  virtual void end(std::string& /*out*/) {}
};

// Each file: its name, then per section the form's name and every caption with its text.
std::unique_ptr<ReadOutput> TextOutput();

// {"applications": [{"file", "saved", "sound", "problems": [{"line", "last_line", "message"}],
//   "forms": [{"form", "section", "line", "fields": [{"field", "caption", "value"}]}]}]}
std::unique_ptr<ReadOutput> JsonOutput();

// RFC 4180: a header row, then a row per file and form; "file", "form", a column per caption,
// "saved" and "problems". With kind 0 every form's rows and the captions of all seven forms;
// otherwise that form's. A cell that a spreadsheet would take for a formula gets a leading "'".
// `bom`: the UTF-8 byte-order mark first, for spreadsheets that otherwise guess another code.
std::unique_ptr<ReadOutput> CsvOutput(int kind, bool bom);

// A line per file: name, saved, forms, the first form's Handle and Real Name, problems, by tabs;
// as JSON Lines with `json`.
std::unique_ptr<ReadOutput> ListOutput(bool json);

// The whole of one output for these files.
std::string TextOf(const std::vector<ReadFile>& files);
std::string JsonOf(const std::vector<ReadFile>& files);
std::string CsvOf(const std::vector<ReadFile>& files, int kind);

// When the program saved the file, from its name MMDDHHMM.APP: "02-13 13:10"; "" for another
// name.
std::string SavedOf(const std::string& path);

// "12" or "2-68": the line or lines of a problem; "" for the file as a whole.
std::string LinesOf(const Problem& problem);

// The problems of a file as one cell: "2-68: text outside any section; ..." ("" when sound).
std::string ProblemsText(const ReadApplication& application);

// A caption's entry: its fields with the form's texts between them, lines joined by "\n",
// decoded from code page 437 with control codes as their pictures; "" when every field is empty.
std::string EntryText(const Entry& entry, const ReadSection& section);

// The name of the CSV file of one form ("distro-site.csv").
std::string CsvFileName(int kind);

}  // namespace kovra
