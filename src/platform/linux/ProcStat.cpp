/*
 * Parses one /proc/<pid>/stat line into a ProcStat. name() cuts out what lies between the first
 * '(' and the last ')'. parse() walks the fields after that last ')', numbering them from 3, and
 * keeps the state, user and system ticks, thread count, start time and resident pages.
 * readUnsigned and readSigned accept a token only when the whole of it is a number.
 */
#include "platform/linux/ProcStat.h"

#include <charconv>

namespace {

// Splits the text after the command name into space-separated fields and
// reads the few that matter. Field numbers follow proc(5): the state is
// field 3, the first one after the name.
bool readUnsigned(std::string_view text, std::uint64_t& out)
{
    if (text.empty())
        return false;
    const char* end = text.data() + text.size();
    // from_chars stops at the first non-digit, so ptr == end is what turns away a token like
    // "12x". A value too large sets ec instead.
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

bool readSigned(std::string_view text, std::int64_t& out)
{
    if (text.empty())
        return false;
    const char* end = text.data() + text.size();
    // Unlike readUnsigned, this accepts a leading '-'. parse itself turns a negative thread count
    // away.
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

} // namespace

std::optional<std::string_view> ProcStat::name(std::string_view line)
{
    const auto open = line.find('(');
    const auto close = line.rfind(')');
    // open > close covers a line like ") x (", where no pair encloses a name.
    if (open == std::string_view::npos || close == std::string_view::npos || open > close)
        return std::nullopt;
    // For "42 (a) b) S", open is 3 and close is 8, which gives "a) b".
    return line.substr(open + 1, close - open - 1);
}

std::optional<ProcStat> ProcStat::parse(std::string_view line)
{
    const auto close = line.rfind(')');
    // find returns npos, the largest value, when there is no '(', so such a line also fails this
    // test.
    if (close == std::string_view::npos || line.find('(') > close)
        return std::nullopt;

    std::string_view rest = line.substr(close + 1);
    ProcStat stat;
    // field is raised before each token is handled, so the first token after ')' is field 3.
    int field = 2; // the name was field 2
    bool haveUser = false, haveSystem = false, haveThreads = false, haveStart = false, haveRss = false;
    std::size_t pos = 0;
    // Scanning ends once rss (field 24) is read, so later fields are never looked at.
    while (pos < rest.size() && !haveRss) {
        // The line feed counts as a separator so that it does not stick to the last token.
        while (pos < rest.size() && (rest[pos] == ' ' || rest[pos] == '\n'))
            ++pos;
        if (pos >= rest.size())
            break;
        std::size_t end = pos;
        while (end < rest.size() && rest[end] != ' ' && rest[end] != '\n')
            ++end;
        const std::string_view token = rest.substr(pos, end - pos);
        pos = end;
        ++field;
        switch (field) {
        case 3:
            if (token.size() != 1)
                return std::nullopt;
            stat.state = token.front();
            break;
        case 14:
            haveUser = readUnsigned(token, stat.userTicks);
            if (!haveUser)
                return std::nullopt;
            break;
        case 15:
            haveSystem = readUnsigned(token, stat.systemTicks);
            if (!haveSystem)
                return std::nullopt;
            break;
        case 20:
            haveThreads = readSigned(token, stat.threads) && stat.threads >= 0;
            if (!haveThreads)
                return std::nullopt;
            break;
        case 22:
            haveStart = readUnsigned(token, stat.startTime);
            if (!haveStart)
                return std::nullopt;
            break;
        case 24:
            haveRss = readUnsigned(token, stat.residentPages);
            if (!haveRss)
                return std::nullopt;
            break;
        default:
            break;
        }
    }
    // A line cut short, for example after field 20, leaves the start time and rss unread and gives
    // none.
    if (!(haveUser && haveSystem && haveThreads && haveStart && haveRss))
        return std::nullopt;
    return stat;
}
