#pragma once

#include "lists/KeyedCollection.h"

#include <QString>

namespace zek {
class DynamicCaller;
}

namespace qc {

// The host's library-call description ("DLL32" server object): a local table
// file in the work directory.
//
// File grammar (one record per line, each line a self-delimited list):
//   [ "#" version text ]            optional version line
//   header                          field names, e.g. "^udd^value^LastTouched^"
//   record*                         values in header order
// The "udd" field is a key, the "value" field its value. Keys: @DLLNAME,
// @FUNCTIONNAME, @PARAMCOUNT, @RETURNTYPE ("BUFFERANDSIZE", "BUFFERONLY", else
// none), @CONCATSTART (optional), @P1, @P2, ...
struct DllCallRequest
{
    QString dllName;
    QString functionName;
    QString arguments; // field-separator list as DynamicCaller expects
    int count = 0;
    int mode = 0;
};

// udd -> value of every row with a non-blank udd (the first of equal keys
// wins); empty when the file cannot be read.
KeyedCollection<QString> ReadDllCallDescription(const QString &path);

// The call a description asks for. Parameters from @CONCATSTART on are joined
// into one argument.
DllCallRequest DescribeDllCall(const KeyedCollection<QString> &description);

// Reads stem + ".txt" from the work directory, makes the call and returns the
// result text for the status line. A stem that is not one plain file name is
// read as a missing file.
QString RunServerDllCall(const QString &workDir, const QString &stem, zek::DynamicCaller &caller);

} // namespace qc
