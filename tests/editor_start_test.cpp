// The editor's start state.
#include "editor_fixture.h"

TEST_F(EditorTest, StartsWithAnEmptyProjectAndTheViewAttached) {
    EXPECT_EQ(Form1->Caption(), "Quorvex's Velmoran3D");
    EXPECT_EQ(Form1->Label1.Caption(), "1");
    EXPECT_EQ(Form1->Label2.Caption(), "None");
    EXPECT_EQ(Project.RoomCount, 0);
    // The current room starts at 1 while no room exists yet, matching the "1" that Label1 shows
    // above.
    EXPECT_EQ(Project.CurrentRoom, 1);
    ASSERT_NE(Form1->Scene, nullptr);
    // The scene must point at the global Project itself, so edits to Project show in the view.
    EXPECT_EQ(Form1->Scene->Project, &Project);
    EXPECT_EQ(Form1->Viewport->GetPanel(), Form1->Panel1);
    EXPECT_FALSE(ExeDir.empty());
    EXPECT_EQ(ExeDir.back(), '/');
}
