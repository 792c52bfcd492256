/*
 * Turns the store's obstacle into the words a view shows while no history is kept. wordsFor()
 * pairs each obstacle with a reason and, where one exists, an outlook. explanation() joins the two
 * with a space, or gives the reason alone. notice() puts the fixed title and the explanation on
 * two lines. The Or variants return the view's own text while history is kept and the title or
 * explanation otherwise.
 */
#include "views/kit/HistoryKeepingText.h"

namespace HistoryKeepingText {

namespace {

using Obstacle = HistoryKeeping::Obstacle;

// Why, and when the store's next attempts will succeed by themselves (none
// where they cannot). Sampling, and a session's recording, go on meanwhile:
// what comes back is the keeping of their samples.
struct Words {
    const char* reason;
    const char* outlook;
};

// Obstacle::none, and any value not listed in the switch, reaches the final return: an empty
// reason and no outlook, so reason() and explanation() both answer an empty string.
Words wordsFor(Obstacle obstacle)
{
    switch (obstacle) {
    case Obstacle::notOpened:
        return { "Its file could not be opened.", "Corvanta tries again at its next start." };
    case Obstacle::diskFull:
        return { "The disk is full.", "Samples are kept again as soon as there is room." };
    case Obstacle::notWritable:
        // No outlook, because nothing here says these attempts will succeed on their own;
        // explanation() is then the reason alone.
        return { "Its file cannot be written.", nullptr };
    case Obstacle::inUse:
        return { "Another program is holding its file.", "Samples are kept again once the file is free." };
    case Obstacle::diskError:
        return { "The disk reports errors.", "Samples are kept again once the disk can be written to." };
    case Obstacle::none:
        break;
    }
    return { "", nullptr };
}

} // namespace

QString title()
{
    return QStringLiteral("History is not being kept");
}

QString explanation(const HistoryKeeping& keeping)
{
    const char* outlook = wordsFor(keeping.obstacle).outlook;
    // For diskFull this gives "The disk is full. Samples are kept again as soon as there is room."
    return outlook ? reason(keeping) + QLatin1Char(' ') + QString::fromUtf8(outlook) : reason(keeping);
}

QString reason(const HistoryKeeping& keeping)
{
    return QString::fromUtf8(wordsFor(keeping.obstacle).reason);
}

QString notice(const HistoryKeeping& keeping)
{
    // The title has no closing period, so one is added here before the line break.
    return title() + QStringLiteral(".\n") + explanation(keeping);
}

QString titleOr(const HistoryKeeping& keeping, const QString& whileKept)
{
    return keeping.isKept() ? whileKept : title();
}

QString explanationOr(const HistoryKeeping& keeping, const QString& whileKept)
{
    return keeping.isKept() ? whileKept : explanation(keeping);
}

} // namespace HistoryKeepingText
