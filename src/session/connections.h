#pragma once
// The connections held for the whole run, and the box that reports an unusable database set-up:
// what the start-up and the rights checker share.

namespace db {
class Connection;
}

// A connection made once and never destroyed: the connections outlive every window, and the
// program ends without tearing them down in an order that the SQL layer's own globals might not
// survive.
db::Connection& LastingConnection();

// Connections held for the whole run (opened at start-up; the e-filing one on demand).
extern db::Connection& gConnMain;
extern db::Connection& gConnCA;
extern db::Connection& gConnEFiling;

// Title of the boxes that report an unusable database set-up.
inline constexpr const char* kConnectionFailedTitle = "Movrel Ombri";  // the application's title, as on every box
inline constexpr const char* kConnectionFailed = "Connection Failed! Please configure Movrel Databases !";
