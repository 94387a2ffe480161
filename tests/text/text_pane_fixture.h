// A main text pane in a hidden frame with a 10-point font, 400 by 200 pixels,
// and the way server text reaches it: the fixture of the pane tests.
#pragma once
#include "text/ansi_display.h"
#include "widgets/font.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

#include <memory>
#include <string>

class text_pane_fixture : public ::testing::Test {
protected:
  void SetUp() override {
    frame = new wxFrame(nullptr, wxID_ANY, "test");
    font = std::make_unique<trel_font>(10, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL,
                                       wxFONTWEIGHT_NORMAL);
    pane = new trel_main_window(frame);
    pane->set_text_font(font.get());
    pane->set_geometry(0, 0, 400, 200);
  }
  void TearDown() override { frame->Destroy(); }

  // Server text, repainted as after one batch.
  void server(const std::string &text) {
    pane->process_ansi_text(text.data(), static_cast<int>(text.size()));
    pane->refresh_display();
  }

  wxFrame *frame = nullptr;
  std::unique_ptr<trel_font> font;
  trel_main_window *pane = nullptr;
};
