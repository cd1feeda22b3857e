#include "reader/form_entries.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "forms/form_captions.h"
#include "program/field_tables.h"

namespace kovra {

namespace {

constexpr int kRightHalfColumn = 40;  // FormLine pads to 38 up to here, to 37 beyond

bool hasLetter(std::string_view text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
}

std::string_view trimBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// The caption's text as the screen shows it: a FormLine line padded with dots to its width.
std::string shownText(const Caption& caption, int runColumn) {
  std::string text(caption.text);
  const size_t width = runColumn > kRightHalfColumn ? 37 : 38;
  if (caption.row == 0 && text.size() < width) text.append(width - text.size(), kPlaceholderDot);
  return text;
}

// The texts in front of the first `runs` runs of dots.
std::vector<std::string_view> labelsBeforeDots(std::string_view text, int runs) {
  std::vector<std::string_view> labels;
  size_t at = 0;
  while (int(labels.size()) < runs) {
    const size_t dots = text.find(kPlaceholderDot, at);
    if (dots == std::string_view::npos) break;
    labels.push_back(text.substr(at, dots - at));
    at = text.find_first_not_of(kPlaceholderDot, dots);
    if (at == std::string_view::npos) at = text.size();
  }
  return labels;
}

struct Label {
  std::string caption;  // the words up to the last colon
  std::string before;   // what the form shows after the colon, before the value ("(")
  std::string lead;     // words before a wide gap that lead the row ("Features --")
};

// A label with letters as a caption: the words after the last wide gap ("MB   Speed:" is the
// "Speed:" after the megabytes), up to the last colon. Check-box brackets are dropped.
Label labelOf(std::string_view text) {
  Label label;
  text = trimBlanks(text);
  while (!text.empty() && (text.front() == ']' || text.front() == '|')) text.remove_prefix(1);
  if (const size_t gap = text.rfind("  "); gap != std::string_view::npos) {
    const std::string_view after = trimBlanks(text.substr(gap));
    if (hasLetter(after)) {
      label.lead = trimBlanks(text.substr(0, gap));
      text = after;
    }
  }
  if (const size_t colon = text.rfind(':'); colon != std::string_view::npos) {
    label.caption = text.substr(0, colon + 1);
    label.before = trimBlanks(text.substr(colon + 1));
    return label;
  }
  while (!text.empty() && (text.back() == '[' || text.back() == ' ')) text.remove_suffix(1);
  label.caption = text;
  return label;
}

// "Features --" as the caption of the free lines below the rows it leads.
std::string headingOf(std::string_view lead) {
  while (!lead.empty() && (lead.back() == '-' || lead.back() == ' ')) lead.remove_suffix(1);
  return std::string(lead);
}

// The first line of a question and the line that ends it: "prog-" and "rammed:" join as one word.
std::string joinQuestion(std::string_view first, std::string_view rest) {
  if (first.ends_with('-'))
    return std::string(first.substr(0, first.size() - 1)) + std::string(rest);
  return std::string(first) + " " + std::string(rest);
}

// Walks the captions of one block in drawing order and groups its fields into entries.
class EntryBuilder {
 public:
  EntryBuilder(std::vector<Entry>& entries, int firstFieldNumber, std::string_view closingQuestion)
      : entries_(entries), offset_(firstFieldNumber - 1), closingQuestion_(closingQuestion) {}

  void add(const Caption& caption) {
    if (caption.text.starts_with("~~")) {
      runColumn_ = std::stoi(std::string(caption.text.substr(5, 2)));
      return;
    }
    if (caption.row != 0) runColumn_ = caption.column;
    if (caption.fieldCount == 0) {
      addQuestion(caption);
      return;
    }
    const std::string text = shownText(caption, runColumn_);
    const auto labels = labelsBeforeDots(text, caption.fieldCount);
    const size_t entriesBefore = entries_.size();
    for (size_t i = 0; i < labels.size(); ++i) {
      addField(caption.firstField + offset_ + int(i), labels[i], i == 0);
    }
    // Answer lines below a row of several captions answer none of them.
    if (entries_.size() > entriesBefore + 1) current_.reset();
  }

 private:
  void addQuestion(const Caption& caption) {
    qualifier_.clear();
    heading_.clear();
    current_.reset();
    if (!caption.asks) {
      pending_.clear();
      return;
    }
    std::string_view text = trimBlanks(caption.text);
    // The shared block's one question printed directly is the closing question.
    if (caption.row != 0 && !closingQuestion_.empty()) text = closingQuestion_;
    pending_ = pending_.empty() ? std::string(text) : joinQuestion(pending_, text);
  }

  void addField(int field, std::string_view label, bool firstOnRow) {
    if (!hasLetter(label)) {
      if (firstOnRow && !pending_.empty()) {
        startEntry(std::exchange(pending_, {}), field, "");
      } else if (current_) {
        entries_[*current_].fields.push_back({field, firstOnRow ? "\n" : std::string(label)});
      } else if (!heading_.empty()) {
        startEntry(heading_, field, "");
      }
      return;
    }
    auto [caption, before, lead] = labelOf(label);
    if (firstOnRow && hasLetter(lead)) heading_ = headingOf(lead);
    if (!pending_.empty()) {
      // A question ending in a colon heads the rows below it; any other is continued by the label.
      if (pending_.ends_with(':')) {
        qualifier_ = std::exchange(pending_, {});
      } else {
        caption = joinQuestion(std::exchange(pending_, {}), caption);
      }
    }
    if (!qualifier_.empty()) caption = qualifier_ + " " + caption;
    startEntry(std::move(caption), field, std::move(before));
  }

  void startEntry(std::string caption, int field, std::string before) {
    entries_.push_back({std::move(caption), {{field, std::move(before)}}});
    current_ = entries_.size() - 1;
  }

  std::vector<Entry>& entries_;
  int offset_;
  std::string_view closingQuestion_;
  int runColumn_ = 0;
  std::string pending_, qualifier_, heading_;
  std::optional<size_t> current_;
};

std::vector<Entry> entriesOf(std::span<const Caption> captions, int firstFieldNumber,
                             std::string_view closingQuestion = "") {
  std::vector<Entry> entries;
  EntryBuilder builder(entries, firstFieldNumber, closingQuestion);
  for (const Caption& caption : captions) builder.add(caption);
  return entries;
}

std::vector<Entry> sharedEntries(int kind) {
  const int first = kFieldCounts[size_t(kind)] - kSharedFields + 1;
  const std::string_view closing = PositionFormOf(kind).closingQuestion;
  std::vector<Entry> entries = entriesOf(BoardCaptions(), first, closing);
  for (Entry& entry : entriesOf(AffiliationCaptions(), first, closing)) {
    entries.push_back(std::move(entry));
  }
  return entries;
}

// Numbers a caption met before: the personal and shared blocks' first, then the form's own.
void numberRepeats(std::vector<Entry>& entries, std::map<std::string, int>& seen) {
  for (Entry& entry : entries) {
    const int times = ++seen[entry.caption];
    if (times > 1) entry.caption += " (" + std::to_string(times) + ")";
  }
}

FormEntries buildEntries(int kind) {
  std::map<std::string, int> seen;
  std::vector<Entry> personal = entriesOf(PersonalCaptions(), 1);
  std::vector<Entry> shared = sharedEntries(kind);
  std::vector<Entry> position = entriesOf(PositionFormOf(kind).captions, 1);
  numberRepeats(personal, seen);
  numberRepeats(shared, seen);
  numberRepeats(position, seen);

  FormEntries form;
  std::string_view title = PositionFormOf(kind).title;
  while (title.starts_with(kPlaceholderDot)) title.remove_prefix(1);
  while (title.ends_with(kPlaceholderDot)) title.remove_suffix(1);
  form.name = title;
  for (auto* block : {&personal, &position, &shared}) {
    for (Entry& entry : *block) form.entries.push_back(std::move(entry));
  }
  form.entryOfField.assign(kMaxFields + 1, -1);
  for (size_t i = 0; i < form.entries.size(); ++i) {
    for (const EntryField& part : form.entries[i].fields)
      form.entryOfField[size_t(part.field)] = int(i);
  }
  return form;
}

}  // namespace

const FormEntries& EntriesOf(int kind) {
  static const std::array<FormEntries, kKinds> kForms = [] {
    std::array<FormEntries, kKinds> forms;
    for (int kind = 1; kind <= kKinds; ++kind) forms[size_t(kind - 1)] = buildEntries(kind);
    return forms;
  }();
  return kForms.at(size_t(kind - 1));
}

}  // namespace kovra
