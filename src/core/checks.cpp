// Keyword, range and date checks, and the small text helpers they share.
#include <cstring>

#include "core/internal.h"
#include "tavrin.h"

namespace tav {
namespace {

// Upper-cases only the ASCII letters a..z, whatever the locale, so keyword matching never depends
// on locale settings.
char ascii_upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

// Keeps at most the first four characters, upper-cased; with pad_blanks the key is filled to
// exactly four with blanks, so "ax" becomes "AX  " and a null keyword gives four blanks.
std::string keyword_key(const char *keyword, bool pad_blanks) {
  std::string key;
  if (keyword != nullptr) {
    for (int i = 0; i < 4 && keyword[i] != '\0'; ++i) key.push_back(ascii_upper(keyword[i]));
  }
  if (pad_blanks) key.resize(4, ' ');
  return key;
}

// List items are four characters at a stride of five, compared without regard to case, so in "LINE
// DASH" the key "DASH" starts at 5 and returns 2. A key that is not exactly four characters never
// matches, and 0 means no match.
int find_list_item(std::string_view list, int count, std::string_view key) {
  for (int j = 0; j < count; ++j) {
    const std::size_t start = static_cast<std::size_t>(j) * 5;
    if (start + 4 > list.size()) break;  // a list shorter than its count ends here
    bool equal = key.size() == 4;
    for (std::size_t i = 0; equal && i < 4; ++i) equal = ascii_upper(list[start + i]) == key[i];
    if (equal) return j + 1;
  }
  return 0;
}

namespace {

int match_or_warn(std::string_view list, int count, const char *keyword) {
  const int index = find_list_item(list, count, keyword_key(keyword, true));
  if (index == 0) warnc1(2, keyword != nullptr ? keyword : "");
  return index;
}

}  // namespace

int jqqind(const char *list, int count, const char *keyword) {
  return match_or_warn(list != nullptr ? list : "", count, keyword);
}

int jqqind(const KeywordList &list, const char *keyword) { return match_or_warn(list.text(), list.count(), keyword); }

// A max below min means no upper bound, so jqqval(5, 1, 0) returns 0; a failing value returns 1
// after the warning.
int jqqval(int value, int min, int max) {
  if (value >= min && (max < min || value <= max)) return 0;
  warni1(2, value);
  return 1;
}

bool is_leap_year(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

// The warning names the first bad value in day, month, year order. February 29, 1900 fails because
// 1900 is divisible by 100 but not by 400.
int jqqdat(int day, int month, int year) {
  bool bad = false;
  int bad_value = 0;
  if (day < 1 || day > 31) {
    bad = true;
    bad_value = day;
  } else if (month < 1 || month > 12) {
    bad = true;
    bad_value = month;
  } else if (year < 1000) {
    bad = true;
    bad_value = year;
  }
  if (month == 2 && (day > 29 || (day == 29 && !is_leap_year(year)))) {
    if (!bad) bad_value = day;
    bad = true;
  }
  if (!bad) return 0;
  warni1(2, bad_value);
  return 1;
}

// Copies at most n characters and always terminates, so destination needs room for n + 1.
int qqcopy(char *destination, const char *source, int n) {
  int i = 0;
  if (source != nullptr) {
    for (; i < n && source[i] != '\0'; ++i) destination[i] = source[i];
  }
  destination[i] = '\0';
  return i;
}

void copy_field(char *field, std::size_t size, const char *text) {
  if (size == 0) return;
  qqcopy(field, text, static_cast<int>(size - 1));
}

int jindex(const char *text, const char *pattern) {
  if (text == nullptr || pattern == nullptr) return 0;
  const char *hit = std::strstr(text, pattern);
  return hit == nullptr ? 0 : static_cast<int>(hit - text) + 1;
}

// Only the first three characters count, so "xz" sets x and z.
void gaxsop(const char *axes, int value, int *x, int *y, int *z) {
  const std::string key = keyword_key(axes, false).substr(0, 3);
  if (key.find('X') != std::string::npos && x != nullptr) *x = value;
  if (key.find('Y') != std::string::npos && y != nullptr) *y = value;
  if (key.find('Z') != std::string::npos && z != nullptr) *z = value;
}

}  // namespace tav

extern "C" void upstr(char *text) {
  if (text == nullptr) return;
  for (; *text != '\0'; ++text) *text = tav::ascii_upper(*text);
}

// A string of only blanks gives 0.
extern "C" int trmlen(const char *text) {
  if (text == nullptr) return 0;
  int n = static_cast<int>(std::strlen(text));
  while (n > 0 && text[n - 1] == ' ') --n;
  return n;
}
