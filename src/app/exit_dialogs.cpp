// The exit and disconnect dialogs: title, message and buttons of each
// question, laid out as a message over the standard button row.
#include "app/exit_dialogs.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

struct question_text {
  trel_exit_question question;
  const char *title;
  const char *message;
  const char *ok;
  const char *no; // nullptr: no such button
};

// Searched in order by trel_ask_exit_question; shutdown and nothing have no entry, which is what
// makes that function show no dialog for them.
const question_text QUESTIONS[] = {
    {trel_exit_question::save_quit, "Save and Leave Quenmar?", "Log off and save your character?",
     "&Save and Quit", nullptr},
    {trel_exit_question::program_exit, "Logoff Warning",
     "You are currently connected to the game.\n\nLog off and save your character?", "&Logoff",
     "&Exit Program"},
    {trel_exit_question::disconnect, "Disconnect Warning",
     "You are currently connected to the game.\n\nIf possible, you should 'recall' and "
     "'quit'\nto log off your character instead of disconnecting.\nOtherwise, your character "
     "may be stranded in\nthe game world without you controlling it.\n\nTo try to log off the "
     "game, click the 'Logoff' button.\nIf you really just want to disconnect, click "
     "'Disconnect'.",
     "&Logoff", "&Disconnect"},
    {trel_exit_question::newbie_disconnect, "Disconnect Warning",
     "If you disconnect now, your new character may be lost!\n\nAre you sure?", "&Disconnect",
     nullptr},
    {trel_exit_question::newbie_quit, "Quit Quenmar?",
     "Your new character is not yet fully created.\nIf you quit now, your work may be "
     "lost.\n\nAre you sure?",
     "&Quit", nullptr},
};

class trel_question_dialog : public wxDialog {
public:
  trel_question_dialog(wxWindow *parent, const question_text &q)
      : wxDialog(parent, wxID_ANY, q.title) {
    auto *rows = new wxBoxSizer(wxVERTICAL);
    rows->Add(new wxStaticText(this, wxID_ANY, q.message, wxDefaultPosition, wxDefaultSize,
                               wxALIGN_CENTRE_HORIZONTAL, "staticText"),
              0, wxALIGN_CENTER | wxALL, 10);
    // The standard button sizer places the affirmative, negative and cancel buttons in the
    // platform's usual order once Realize runs.
    auto *buttons = new wxStdDialogButtonSizer;
    auto *ok = new wxButton(this, wxID_OK, q.ok, wxDefaultPosition, wxDefaultSize, 0,
                            wxDefaultValidator, "button");
    buttons->SetAffirmativeButton(ok);
    // Only program_exit and disconnect carry a second choice; the others offer just their OK
    // button and Cancel.
    if (q.no)
      buttons->SetNegativeButton(new wxButton(this, wxID_NO, q.no, wxDefaultPosition,
                                              wxDefaultSize, 0, wxDefaultValidator, "button"));
    buttons->SetCancelButton(new wxButton(this, wxID_CANCEL, "&Cancel", wxDefaultPosition,
                                          wxDefaultSize, 0, wxDefaultValidator, "button"));
    buttons->Realize();
    rows->Add(buttons, 0, wxALIGN_CENTER | wxALL, 10);
    // Fits the dialog to the message and buttons, which must happen before the caller reads
    // GetSize to centre it.
    SetSizerAndFit(rows);
    // Enter picks the OK button, and it starts with the focus.
    ok->SetDefault();
    ok->SetFocus();
    // Every button ends the modal loop with its own identifier.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent &e) { EndModal(e.GetId()); });
  }
};

} // namespace

int trel_ask_exit_question(wxWindow *parent, trel_exit_question question) {
  for (const question_text &q : QUESTIONS) {
    if (q.question != question)
      continue;
    trel_question_dialog dialog(parent, q);
    // Without a parent the dialog keeps the toolkit's default position.
    if (parent) {
      // Centred over the main window, outer sizes and positions.
      wxRect outer = parent->GetRect();
      wxSize size = dialog.GetSize();
      // Example: a parent at x 100 and 984 wide with a dialog 400 wide puts the dialog at x 100 +
      // (984 - 400) / 2 = 392; the same holds vertically.
      dialog.Move(outer.x + (outer.width - size.x) / 2, outer.y + (outer.height - size.y) / 2);
    }
    // Returns the identifier EndModal was given, or the toolkit's cancel identifier when the
    // dialog is closed another way.
    int chosen = dialog.ShowModal();
    if (chosen == wxID_OK)
      return TREL_EXIT_OK;
    if (chosen == wxID_NO)
      return TREL_EXIT_NO;
    // Any identifier other than OK and No counts as Cancel.
    return TREL_EXIT_CANCEL;
  }
  // No table entry, so no dialog: OK lets the caller's orderly exit go ahead.
  return TREL_EXIT_OK;
}
