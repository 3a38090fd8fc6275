#!/usr/bin/env python3
"""Independent answers for the date labels, calendar steps and date scalings
of tavrin's axes, from Python's datetime and calendar.

date_oracle.py TASK INPUT prints one answer per line:

texts   INPUT lines "day month year separator-code": for each date the label
        of every order, day form, month form, year form, case and language,
        in that nesting (order outermost, language innermost).
steps   INPUT: first line "day month year" of the base date, then lines
        "d0 d1 step": the number of calendar steps from d0 to d1, walking
        month by month, then the day numbers of steps 0 .. count + 1.
first   INPUT: first line the base date, then lines "min max": the first
        label of a date axis scaled automatically over that range.
"""
import calendar
import datetime
import math
import sys

# German names as the library's tables give them ("!a" is the umlaut escape).
GERMAN_MONTHS = ["Januar", "Februar", "M!arz", "April", "Mai", "Juni", "Juli", "August", "September",
                 "Oktober", "November", "Dezember"]
GERMAN_MONTHS_SHORT = ["Jan", "Feb", "M!ar", "Apr", "Mai", "Jun", "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"]
GERMAN_DAYS = ["Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Sonnabend", "Sonntag"]
GERMAN_DAYS_SHORT = ["Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"]

ORDERS = ["DMY", "DYM", "MDY", "MYD", "YDM", "YMD"]
MONTHS_OF_STEP = {1: 1, 2: 3, 3: 6, 4: 12, 5: 2}


def day_part(d, form, upper, german):
    if form == 1:  # SHOR
        return str(d.day)
    if form == 4:  # LONG
        return "%02d" % d.day
    if form == 2:  # NONE
        return ""
    w = d.weekday()
    if form == 0:  # NAME
        text = GERMAN_DAYS_SHORT[w] if german else calendar.day_abbr[w]
    else:  # FULL
        text = GERMAN_DAYS[w] if german else calendar.day_name[w]
    return text.upper() if upper else text


def month_part(d, form, upper, german):
    m = d.month
    if form == 1:
        return str(m)
    if form == 4:
        return "%02d" % m
    if form == 2:
        return ""
    if form == 5:  # TINY
        return calendar.month_name[m][0]
    if form == 0:
        text = GERMAN_MONTHS_SHORT[m - 1] if german else calendar.month_abbr[m]
    else:
        text = GERMAN_MONTHS[m - 1] if german else calendar.month_name[m]
    return text.upper() if upper else text


def year_part(d, form):
    if form == 0:
        return "%4d" % d.year
    if form == 1:
        return "%02d" % (d.year % 100)
    return ""


def texts(lines):
    for line in lines:
        day, month, year, sep = (int(v) for v in line.split())
        d = datetime.date(year, month, day)
        for order in ORDERS:
            for day_form in range(5):
                for month_form in range(6):
                    for year_form in range(3):
                        for upper in (False, True):
                            for german in (False, True):
                                parts = {"D": day_part(d, day_form, upper, german),
                                         "M": month_part(d, month_form, upper, german),
                                         "Y": year_part(d, year_form)}
                                print(chr(sep).join(p for p in (parts[c] for c in order) if p))


def base_of(line):
    day, month, year = (int(v) for v in line.split())
    return datetime.date(year, month, day)


def whole(d):
    return int(d + 0.1) if d > 0 else int(d - 0.1)


def next_month(y, m):
    return (y + 1, 1) if m == 12 else (y, m + 1)


def previous_month(y, m):
    return (y - 1, 12) if m == 1 else (y, m - 1)


def steps(lines):
    base = base_of(lines[0])
    for line in lines[1:]:
        d0, d1, step = line.split()
        d0, d1, step = float(d0), float(d1), int(step)
        n = MONTHS_OF_STEP[step]
        start = base + datetime.timedelta(days=whole(d0))
        end = d1 if d1 >= d0 else 2 * d0 - d1
        # The count: month by month from the month of d0.
        y, m, total, count = start.year, start.month, 0, 0
        while True:
            total += calendar.monthrange(y, m)[1]
            y, m = next_month(y, m)
            if d0 + total > end:
                break
            count += 1
        count //= n
        # The steps 0 .. count + 1: one walk, noting the sum every n months.
        out = [str(count), repr(d0)]
        y, m, total = start.year, start.month, 0
        for i in range(1, (count + 1) * n + 1):
            if d0 <= d1:
                total += calendar.monthrange(y, m)[1]
                y, m = next_month(y, m)
            else:
                y, m = previous_month(y, m)
                total -= calendar.monthrange(y, m)[1]
            if i % n == 0:
                out.append(repr(d0 + total))
        print(" ".join(out))


def first(lines):
    base = base_of(lines[0])
    for line in lines[1:]:
        lo, hi = (float(v) for v in line.split())
        r = hi - lo
        if r < 36:
            f = math.ceil(lo)
            print(repr(float(f if f <= hi else lo)))
            continue
        months = 1 if r < 160 else 3 if r < 500 else 6 if r < 1000 else 12
        d = int(lo + 0.5)
        date = base + datetime.timedelta(days=d)
        if date.day != 1 or d < lo:
            y, m = next_month(date.year, date.month)
            date = datetime.date(y, m, 1)
        while (date.month - 1) % months != 0:
            y, m = next_month(date.year, date.month)
            date = datetime.date(y, m, 1)
        print(repr(float((date - base).days)))


def main():
    task, path = sys.argv[1], sys.argv[2]
    with open(path) as f:
        lines = [line for line in f.read().splitlines() if line.strip()]
    {"texts": texts, "steps": steps, "first": first}[task](lines)


if __name__ == "__main__":
    main()
