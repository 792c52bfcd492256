#pragma once

#include "views/processes/ExtendedProcessViewModel.h"
#include "views/processes/ExtendedInsightView.h"
#include "views/processes/ProcessInsightViewModel.h"

#include <QPointer>
#include <QWidget>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QMenu;
class QShortcut;
class QStackedWidget;
class QTableView;
class ProcessDialogs;
class ProcessTableModel;

// The all-processes window's content: a "View" picker, the individual or
// combined table, a search field, and the insight page of the selected
// process with a way back. Rows follow each publication of the monitor in
// place, keeping selection, sort and scroll position.
class ExtendedProcessView : public QWidget {
    Q_OBJECT
public:
    explicit ExtendedProcessView(SystemMonitor& monitor, QWidget* parent = nullptr);
    ExtendedProcessView(SystemMonitor& monitor, ProcessDialogs& dialogs, QWidget* parent = nullptr);

    ExtendedProcessViewModel& model() { return *m_model; }
    QTableView* individualTable() const { return m_individual; }
    QTableView* combinedTable() const { return m_combined; }
    // The open insight page; none while the tables show.
    ExtendedInsightView* detailPage() const { return m_page; }
    // The page around it, with the way back to the tables.
    QWidget* detailPane() const { return m_detail; }

    // What the insight pages use (tests give their own client and tools).
    void setInsightDependencies(ProcessInsightViewModel::Dependencies dependencies)
    {
        m_pageDependencies = std::move(dependencies);
    }

    // Builds the row menu of the individual table's row (none when it has no menu).
    QMenu* rowMenu(int row);

    // Reads the rows again (the view does this after each publication).
    void refreshRows();

protected:
    void showEvent(QShowEvent* event) override;
    // While a page is open: the back button of a mouse over the view goes back.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setUpTable(QTableView* table, ProcessTableModel* model, bool individual);
    // Opens the row menu of the individual table's row at that place.
    void openRowMenu(int row, const QPoint& globalPosition);
    void syncSortIndicators();
    void syncViewMode();
    void syncSelection();
    void syncPage();
    // Leaves the insight page for the tables, on the opened process's row.
    void goBack();
    void presentConfirmation();
    void presentNotice();

    ExtendedProcessViewModel* m_model;
    ProcessDialogs& m_dialogs;
    QStackedWidget* m_pages = nullptr;
    QLineEdit* m_search = nullptr;
    QButtonGroup* m_picker = nullptr;
    QStackedWidget* m_tables = nullptr;
    QTableView* m_individual = nullptr;
    QTableView* m_combined = nullptr;
    ProcessTableModel* m_individualModel = nullptr;
    ProcessTableModel* m_combinedModel = nullptr;
    QWidget* m_detail = nullptr;
    QWidget* m_back = nullptr;
    QLabel* m_detailTitle = nullptr;
    QList<QShortcut*> m_backKeys;
    QPointer<ExtendedInsightView> m_page;
    ProcessInsightViewModel::Dependencies m_pageDependencies;
    bool m_syncing = false;
    bool m_confirmationShown = false;
    bool m_noticeShown = false;
};
