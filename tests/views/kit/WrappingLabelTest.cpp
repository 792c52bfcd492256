#include "views/incidents/TintedLabel.h"
#include "views/kit/FlowRowLayout.h"
#include "views/kit/LineFirstLabel.h"
#include "views/kit/WrappingLabel.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

const QString kSentence = QStringLiteral("A clear view of what your computer is doing\u2014and why.");

// A wrapping label of each kind the views use, and the layouts that hand a
// label its width from its size hint: a row with a stretch beside the label
// (the label takes its hint, the stretch the rest) and a row that wraps
// beside a button.
struct Kind {
    const char* name;
    std::function<QLabel*()> make;
};

const Kind kKinds[] = {
    { "wrapping label",
      [] {
          auto* label = new WrappingLabel(kSentence);
          label->setWordWrap(true);
          return label;
      } },
    { "tinted label",
      [] {
          auto* label = new TintedLabel(kSentence, 13);
          label->setWordWrap(true);
          return label;
      } },
    { "tinted label broken anywhere",
      [] {
          auto* label = new TintedLabel(kSentence, 13);
          label->setWrapAnywhere(true);
          return label;
      } },
    { "tinted label with margins",
      [] {
          auto* label = new TintedLabel(kSentence, 13);
          label->setWordWrap(true);
          label->setContentsMargins(16, 6, 16, 6);
          return label;
      } },
    { "line-first label", [] { return new LineFirstLabel<QLabel>(kSentence); } },
};

struct Holder {
    const char* name;
    std::function<void(QWidget&, QLabel*, QPushButton*)> build;
};

const Holder kHolders[] = {
    { "box with a stretch",
      [](QWidget& host, QLabel* label, QPushButton* button) {
          auto* row = new QHBoxLayout(&host);
          row->setContentsMargins(0, 0, 0, 0);
          row->setSpacing(12);
          row->addWidget(label, 0, Qt::AlignVCenter);
          row->addStretch(1);
          row->addWidget(button);
      } },
    { "row that wraps",
      [](QWidget& host, QLabel* label, QPushButton* button) {
          auto* row = new FlowRowLayout(12, 6, &host);
          row->setContentsMargins(0, 0, 0, 0);
          row->addWidget(label);
          row->addWidget(button);
      } },
};

} // namespace

// A wrapped text asks for its whole line: given the room, a layout gives it
// its line and it stays on one line, with room to spare beside it; given
// less, it takes more lines, as high as they are, and never more than its
// room; its least width is its widest word, not its line.
TEST(WrappingLabelTest, AWrappedTextKeepsToOneLineWhereItHasTheRoomAndWrapsOnlyWhereItHasNot)
{
    for (const Kind& kind : kKinds) {
        for (const Holder& holder : kHolders) {
            SCOPED_TRACE(std::string(kind.name) + " in a " + holder.name);
            QWidget host;
            host.setAttribute(Qt::WA_DontShowOnScreen);
            QLabel* label = kind.make();
            auto* button = new QPushButton(QStringLiteral("Refresh"));
            holder.build(host, label, button);
            const int line = WrappingLabel::oneLineWidth(*label);
            const int oneLineHigh = label->heightForWidth(line);
            EXPECT_EQ(label->sizeHint(), QSize(line, oneLineHigh));
            EXPECT_LT(label->minimumSizeHint().width(), line / 3);
            EXPECT_GT(label->heightForWidth(line - 10), oneLineHigh);
            host.show();
            for (const int width : { line + button->sizeHint().width() + 200, line / 2 }) {
                SCOPED_TRACE(width);
                host.resize(width, host.layout()->totalHeightForWidth(width));
                host.layout()->activate();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                EXPECT_LE(label->geometry().right(), width - 1);
                EXPECT_GE(label->height(), label->heightForWidth(label->width()));
                if (width > line) {
                    EXPECT_GE(label->width(), line);
                    EXPECT_EQ(label->height(), oneLineHigh);
                } else {
                    EXPECT_GT(label->height(), oneLineHigh);
                }
            }
        }
    }
}
