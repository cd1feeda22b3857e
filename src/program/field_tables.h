// The entered text and screen layout of every field of the seven application forms.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace kovra {

constexpr int kKinds = 7;       // ApplicationKind 1..7; 0 is no form
constexpr int kMaxFields = 72;  // the largest field number of any kind
constexpr int kPersonalFields = 16;
constexpr int kSharedFields = 39;

enum ApplicationKind : int {
  kNoForm = 0,
  kArtist = 1,
  kCoder = 2,
  kCourier = 3,
  kDistro = 4,
  kMusician = 5,
  kWriter = 6,
  kRequest = 7
};

// FieldCount of each kind, as every run starts with it.
constexpr std::array<int, kKinds + 1> kFieldCounts{0, 70, 67, 62, 65, 64, 64, 72};

struct Records {
  // FieldText(kind, field): "" means not filled.
  std::array<std::array<std::string, kMaxFields + 1>, kKinds + 1> FieldText{};
  // FieldLayout(kind, field, item): 1 = row, 2 = first column (both from 0), 3 = width.
  std::array<std::array<std::array<int16_t, 4>, kMaxFields + 1>, kKinds + 1> FieldLayout{};
  std::array<int, kKinds + 1> FieldCount = kFieldCounts;
  std::array<int, kKinds + 1> CurrentField{};
};

}  // namespace kovra
