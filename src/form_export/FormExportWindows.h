#pragma once
// The official-form export windows as the main menu opens them: H.1 Form B, H.2 Form BE and
// H.3 Form M on the individual's side, with e-filing, Form EA and the integration window. The
// partnership's D.1 Form P and D.2 Form CP30 register with the partnership windows.

// Registers the windows with the menu (called once at start-up).
void registerFormExportWindows();
