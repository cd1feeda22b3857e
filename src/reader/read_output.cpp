#include "reader/read_output.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>
#include <string_view>

#include "machine/text_codec.h"
#include "reader/form_entries.h"

namespace kovra {

namespace {

using platform::cp437ToUtf8;

constexpr std::string_view kEmptyMark = "(empty)";

// A field as the form shows it: the one space that Courier and Coder write for an empty field,
// and that a save turns into an empty field, is empty.
std::string_view fieldText(const ReadSection& section, int field) {
  if (field < 1 || size_t(field) > section.fields.size()) return "";
  const std::string_view text = section.fields[size_t(field - 1)];
  return text == " " ? "" : text;
}

// The entry's fields with the texts between them; empty when every field is.
std::string entryText(const Entry& entry, const ReadSection& section) {
  std::string text;
  bool filled = false;
  for (const EntryField& part : entry.fields) {
    const std::string_view value = fieldText(section, part.field);
    filled = filled || !value.empty();
    text += part.before;  // the form's own characters: plain ASCII, or a line end
    text += cp437ToUtf8(value);
  }
  if (!filled) return "";
  while (text.ends_with('\n')) text.pop_back();
  return text;
}

const FormEntries& entriesOf(const ReadSection& section) {
  return EntriesOf(section.section->kind);
}

void appendEntryText(std::string& out, const Entry& entry, const ReadSection& section) {
  const std::string caption = cp437ToUtf8(entry.caption);
  const std::string text = entryText(entry, section);
  if (text.find('\n') == std::string::npos) {
    out += "    " + caption + " " + (text.empty() ? std::string(kEmptyMark) : text) + "\n";
    return;
  }
  out += "    " + caption + "\n";
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = std::min(text.find('\n', start), text.size());
    if (end > start) out += "      " + text.substr(start, end - start);
    out += "\n";
    start = end + 1;
  }
}

enum class Block { Personal, Position, Shared };

Block blockOf(const Entry& entry, int kind) {
  const int field = entry.fields.front().field;
  if (field <= kPersonalFields) return Block::Personal;
  return field > kFieldCounts[size_t(kind)] - kSharedFields ? Block::Shared : Block::Position;
}

// The captions of the CSV: one form's, or all seven forms' block by block without repeats.
std::vector<std::string> csvCaptions(int kind) {
  std::vector<std::string> captions;
  if (kind != 0) {
    for (const Entry& entry : EntriesOf(kind).entries) captions.push_back(entry.caption);
    return captions;
  }
  std::set<std::string> seen;
  for (Block block : {Block::Personal, Block::Position, Block::Shared}) {
    for (const AppSection& section : kAppSections) {
      for (const Entry& entry : EntriesOf(section.kind).entries) {
        if (blockOf(entry, section.kind) == block && seen.insert(entry.caption).second) {
          captions.push_back(entry.caption);
        }
      }
    }
  }
  return captions;
}

void appendCsvField(std::string& out, std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
    out += text;
    return;
  }
  out += '"';
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

void appendCsvRow(std::string& out, const std::vector<std::string>& row) {
  for (size_t i = 0; i < row.size(); ++i) {
    if (i > 0) out += ',';
    appendCsvField(out, row[i]);
  }
  out += "\r\n";
}

}  // namespace

std::string TextOf(const std::vector<ReadFile>& files) {
  std::string out;
  for (const ReadFile& file : files) {
    if (!out.empty()) out += "\n";
    out += file.name + "\n";
    for (const ReadSection& section : file.application.sections) {
      out += "  " + entriesOf(section).name + "\n";
      for (const Entry& entry : entriesOf(section).entries) appendEntryText(out, entry, section);
    }
  }
  return out;
}

std::string JsonOf(const std::vector<ReadFile>& files) {
  using Json = nlohmann::ordered_json;
  Json applications = Json::array();
  for (const ReadFile& file : files) {
    Json problems = Json::array();
    for (const Problem& problem : file.application.problems) {
      problems.push_back({{"line", problem.line}, {"message", problem.message}});
    }
    Json forms = Json::array();
    for (const ReadSection& section : file.application.sections) {
      const FormEntries& entries = entriesOf(section);
      Json fields = Json::array();
      for (size_t field = 1; field <= section.fields.size(); ++field) {
        const Entry& entry = entries.entries[size_t(entries.entryOfField[field])];
        fields.push_back({{"field", field},
                          {"caption", cp437ToUtf8(entry.caption)},
                          {"value", cp437ToUtf8(fieldText(section, int(field)))}});
      }
      forms.push_back({{"form", entries.name},
                       {"section", std::string(section.section->title)},
                       {"line", section.line},
                       {"fields", std::move(fields)}});
    }
    applications.push_back({{"file", file.name},
                            {"sound", file.application.sound()},
                            {"problems", std::move(problems)},
                            {"forms", std::move(forms)}});
  }
  const Json document = {{"applications", std::move(applications)}};
  // A file name need not be UTF-8; the JSON must be.
  return document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

std::string CsvOf(const std::vector<ReadFile>& files, int kind) {
  const std::vector<std::string> captions = csvCaptions(kind);
  std::string out;
  std::vector<std::string> header = {"file", "form"};
  for (const std::string& caption : captions) header.push_back(cp437ToUtf8(caption));
  appendCsvRow(out, header);
  for (const ReadFile& file : files) {
    for (const ReadSection& section : file.application.sections) {
      if (kind != 0 && section.section->kind != kind) continue;
      const FormEntries& entries = entriesOf(section);
      std::vector<std::string> row(header.size());
      row[0] = file.name;
      row[1] = entries.name;
      for (const Entry& entry : entries.entries) {
        const auto column = std::find(captions.begin(), captions.end(), entry.caption);
        row[size_t(column - captions.begin()) + 2] = entryText(entry, section);
      }
      appendCsvRow(out, row);
    }
  }
  return out;
}

std::string CsvFileName(int kind) {
  std::string name;
  for (char c : EntriesOf(kind).name) {
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (c >= 'a' && c <= 'z') {
      name += c;
    } else if (c == ' ') {
      name += '-';
    }
  }
  return name + ".csv";
}

}  // namespace kovra
