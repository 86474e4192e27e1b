/*
 * Composes the crash file's name and the report's text in a buffer that the caller owns.
 * UtcFromUnixSeconds supplies the date, and the Add functions chain calls on one FixedText, which
 * holds the write position and the limit. Text that doesn't fit is cut without any signal.
 */
#include "maintenance/crash_text.h"

namespace qv::crash {

UtcTime UtcFromUnixSeconds(int64_t seconds)
{
    int64_t days = seconds / 86400, rest = seconds % 86400;
    // Division rounds towards zero, so second -1 first gives day 0 and rest -1; this turns it into
    // day -1 at 23:59:59.
    if (rest < 0) {
        rest += 86400;
        days--;
    }
    // Days to a civil date in the proleptic Gregorian calendar, by eras of 400 years.
    days += 719468;
    // Negative days are shifted so that the division rounds down. Day 0 is 719468 here: era 4, day
    // 135080 of the era, year 369, day 306 and month index 10, which gives 1 January 1970.
    int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    int64_t doe = days - era * 146097;
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    UtcTime t;
    t.day = unsigned(doy - (153 * mp + 2) / 5 + 1);
    // Months are counted from March as 0, which puts the leap day at the end of the counted year.
    // January and February therefore belong to the next civil year.
    t.month = unsigned(mp < 10 ? mp + 3 : mp - 9);
    t.year = unsigned(yoe + era * 400 + (t.month <= 2 ? 1 : 0));
    t.hour = unsigned(rest / 3600);
    t.minute = unsigned(rest / 60 % 60);
    t.second = unsigned(rest % 60);
    return t;
}

FixedText& FixedText::Add(const char* text)
{
    // One byte is always held back for the terminator, so the buffer needs at least one byte.
    while (*text && pos_ + 1 < size_)
        data_[pos_++] = *text++;
    data_[pos_] = '\0';
    return *this;
}

FixedText& FixedText::Add(const char* text, size_t n)
{
    // n is an upper limit: a NUL ends the text sooner, and text of n bytes needs no terminator.
    for (size_t i = 0; i < n && text[i] && pos_ + 1 < size_; i++)
        data_[pos_++] = text[i];
    data_[pos_] = '\0';
    return *this;
}

FixedText& FixedText::Unsigned(uint64_t value, unsigned base, unsigned width, bool upper)
{
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    char reversed[64];
    unsigned n = 0;
    // Digits come out lowest first and are reversed below. The loop runs at least once, so 0 gives
    // "0"; width only pads, so 5 at width 2 gives "05" and 123 stays whole.
    do {
        reversed[n++] = digits[value % base];
        value /= base;
    } while (value != 0 && n < sizeof reversed);
    while (n < width && n < sizeof reversed)
        reversed[n++] = '0';
    char forward[65];
    for (unsigned i = 0; i < n; i++)
        forward[i] = reversed[n - 1 - i];
    forward[n] = '\0';
    return Add(forward);
}

static void AddDate(FixedText& out, const UtcTime& t, const char* dateSep, const char* middle, const char* timeSep)
{
    out.Unsigned(t.year, 10, 4).Add(dateSep).Unsigned(t.month, 10, 2).Add(dateSep).Unsigned(t.day, 10, 2);
    out.Add(middle).Unsigned(t.hour, 10, 2).Add(timeSep).Unsigned(t.minute, 10, 2).Add(timeSep);
    out.Unsigned(t.second, 10, 2);
}

void AddBaseName(FixedText& out, const UtcTime& t)
{
    out.Add("crash-");
    AddDate(out, t, "", "-", "");
}

void AddReportLines(FixedText& out, const char* header, const UtcTime& t, const Failure& f, const char* lastCommand)
{
    // The header must end with its own newline, because the time line follows it directly.
    out.Add(header).Add("time: ");
    AddDate(out, t, "-", " ", ":");
    out.Add("\nkind: ");
    // A non-empty access decides the line, and kind is then not used.
    if (*f.access)
        out.Add("access violation ").Add(f.access).Add(" 0x").Unsigned(f.address, 16, 16);
    else
        out.Add(f.kind);
    out.Add("\ncode: 0x").Unsigned(f.code, 16, 8, true);
    out.Add("\nthread: ").Add(f.mainThread ? "main" : "worker");
    out.Add("\nuptime: ").Unsigned(f.uptimeSeconds);
    out.Add("\nlast command: ").Add(lastCommand);
    out.Add("\nstack:\n");
}

void AddFrame(FixedText& out, const char* module, uint64_t offsetOrAddress)
{
    out.Add("  ");
    if (*module)
        out.Add(module).Add("+0x");
    else
        out.Add("0x");
    // The offset isn't padded, giving lines such as "  qv+0x1f", which ParseReport and
    // SendableFrame both accept.
    out.Unsigned(offsetOrAddress, 16).Add("\n");
}

const char* MessageTail()
{
    return " has stopped working, sorry. Your reports were saved as you went; anything typed in the last few "
           "seconds may need typing again.\n\nA crash report was saved on this computer. Next time, you'll be "
           "asked whether to send it.";
}

} // namespace qv::crash
