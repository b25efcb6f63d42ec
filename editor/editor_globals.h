// The editor's program-wide state: the program's folder, the base level the level model holds, the eight
// windows, the painting settings of the tool window, and the refresh that waits for the end of an event.
#pragma once

#include <cstdint>
#include <string>

class TForm1;
class TForm2;
class TForm3;
class TForm4;
class TForm5;
class TForm6;
class TForm7;
class TForm8;
class TBackend;

// The program's folder, ending in '/'; "rconfig.cnf", "solid.bmp" and "floor.dat" are looked up in it.
extern std::string ExeDir;
// The base level that Level now holds; empty until one was read.
extern std::string LoadedBasePath;

extern TForm1* Form1; // main window
extern TForm2* Form2; // tool window
extern TForm3* Form3; // room dialog
extern TForm4* Form4; // rebuild warning
extern TForm5* Form5; // about
extern TForm6* Form6; // keys guide
extern TForm7* Form7; // build dialog
extern TForm8* Form8; // texture viewer

// The shape the next click paints (0..10, see the shape buttons) and the ramp direction: 0 "Back-Front",
// 6 "Left-Right".
extern std::int32_t SelectedShape;
extern std::int32_t SlopeDirection;

// The main block: makes Form1 .. Form8 in that order (each creation handler runs while its form is made).
// The application's backend must be set first. Also installs the editor's exception texts.
void CreateEditorForms();
// Frees the eight windows in reverse order (tests make the editor anew for each case).
void DestroyEditorForms();

// The folder of the running program, ending in '/' (from /proc/self/exe).
std::string ProgramFolder();

// Recompiles display list 1 and draws a frame: at once outside an event; inside one, once, when the
// outermost event handler returns, however often it was asked for.
void RefreshView();
// The number of compiles RefreshView has made (for tests).
extern int ViewCompiles;

// --- Start-up of the program (main_window.cpp) ---
// When not empty, start-up looks for "solid.bmp" and "rconfig.cnf" in this folder (ending in '/') and makes
// it ExeDir, instead of the program's own folder: tests point it at a folder of their own.
extern std::string ExeDirOverride;
// The program on a backend: makes the eight windows, shows the main window (which shows the tool window),
// runs the event loop until the main window closes, and frees the windows. Returns the exit code.
int RunEditor(TBackend& backend);
