// A second program for the store's tests: opens a history table, says "ready",
// waits for a line on stdin, then adds records one by one, saving after each,
// and closes the table as a session does.
//
//   HistoryWriter <table file> <command prefix> <count>
#include "stores/clsDataServer.h"

#include <QFileInfo>
#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char **argv)
{
    if (argc != 4)
        return 2;
    const QString path = QString::fromLocal8Bit(argv[1]);
    const QString prefix = QString::fromLocal8Bit(argv[2]);
    const int count = std::atoi(argv[3]);
    qcws::clsDataServer server(qcws::TablePathPolicy({QFileInfo(path).absolutePath()}));
    const QString h = server.dbOpenTable(path, false);
    if (h.isEmpty())
        return 3;
    std::cout << "ready" << std::endl;
    std::string go;
    std::getline(std::cin, go);
    for (int i = 0; i < count; ++i) {
        const qcws::dbRecordPtr record = server.newRecord(h);
        record->setfield(QStringLiteral("Cmnd"), prefix + QString::number(i));
        server.dbAdd(h, QStringLiteral("Key"), record, false, true);
        if (!server.dbSaveTable(h))
            return 4;
    }
    return server.dbCloseTable(h, 7) ? 0 : 5;
}
