#include "SettingsViewFixture.h"

#include "views/settings/SegmentedControl.h"

#include <QAbstractItemView>
#include <QComboBox>

namespace settingsview {

void choose(ChoicePicker* picker, int index)
{
    if (SegmentedControl* segments = picker->segments()) {
        QTest::mouseClick(segments, Qt::LeftButton, {}, segments->segmentRect(index).center());
        return;
    }
    // What a pick in the open list does: the combo box takes the row and
    // announces the user's choice.
    QComboBox* combo = picker->comboBox();
    combo->showPopup();
    QAbstractItemView* list = combo->view();
    const QModelIndex row = list->model()->index(index, combo->modelColumn(), combo->rootModelIndex());
    list->setCurrentIndex(row);
    QTest::keyClick(list->viewport(), Qt::Key_Return);
}

} // namespace settingsview
