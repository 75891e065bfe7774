#pragma once

struct AppState;
class objQCCOMM;
class Preferences;
class Prompter;
namespace qcws {
class ConnectionFile;
class clsDataServer;
} // namespace qcws

// The parts of the program that the session manager and its sessions use,
// given to the manager when it is made. Each of them outlives the manager:
// the program makes them first and ends them after it.
struct SessionParts
{
    AppState &state;
    objQCCOMM &comm;
    Preferences &prefs;
    Prompter &prompter;
    qcws::ConnectionFile &connections; // Connect.ini, with its pools
    qcws::clsDataServer &data;         // the table store; the sessions keep their command history in it
};
