#pragma once

class DatabaseManager;
class QThreadPool;
class SaveFileDialog;

// What a view over the history store is built on: the store, the pool its
// loads run on and the dialog its CSV export asks with.
struct HistoryStoreServices {
    DatabaseManager& database;
    QThreadPool* loadPool = nullptr;      // null: the shared low-priority pool
    SaveFileDialog* saveDialog = nullptr; // null: the real file dialog
};
