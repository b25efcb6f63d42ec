// The whole editor on the headless backend: the eight windows made as the program makes them, the view on
// an offscreen GL panel, dialogs and message boxes answered by the test.
#pragma once

#include <gtest/gtest.h>

#include "editor/dialogs.h"
#include "editor/editor_globals.h"
#include "editor/main_window.h"
#include "editor/texture_viewer.h"
#include "editor/tool_window.h"
#include "platform/offscreen/headless_backend.h"
#include "project/project_model.h"

class EditorTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    THeadlessBackend& Backend() { return app_.Backend; }
    TOffscreenPanel& ViewPanel() { return *Backend().Panels().front(); }
    // The messages shown since the last call.
    std::vector<std::string> TakeMessages();

    THeadlessApplication app_;
};
