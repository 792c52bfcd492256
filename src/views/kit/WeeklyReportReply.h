#pragma once

#include "alerts/WeeklyReport.h"
#include "history/HistoryKeeping.h"

// A weekly report made off the main thread for a view, with whether the
// store kept history when it was made: a report without enough history then
// says why none is being kept, rather than asking the user to wait for it.
struct WeeklyReportReply {
    WeeklyReport report;
    HistoryKeeping keeping;
};
