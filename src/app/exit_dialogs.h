// The five questions asked before quitting or disconnecting, as modal
// dialogs centred over the main window.
#pragma once
#include "app/exit_decision.h"

class wxWindow;

// Shows the dialog of question over parent and returns the button chosen
// (TREL_EXIT_OK, TREL_EXIT_NO or TREL_EXIT_CANCEL; closing it is Cancel).
// shutdown and nothing show no dialog and return TREL_EXIT_OK.
int trel_ask_exit_question(wxWindow *parent, trel_exit_question question);
