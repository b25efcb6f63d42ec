// XEBITEM: saves the items of a level into an items file (/S) and restores them from one (/R), rewriting
// the level file in place. Every failure it reports ends with exit code 1, success with 0.
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <new>
#include <string>

#include "itemtool/items_writer.h"
#include "level/binfile.h"
#include "level/items_file.h"
#include "level/level_file.h"
#include "level/level_model.h"

namespace {

constexpr int ExitDone = 0;
constexpr int ExitFailed = 1;

void Line(const std::string& text = {}) {
    std::printf("%s\n", text.c_str());
}

// Details of a failure (what the readers and writers say is wrong) go to standard error.
void Detail(const std::string& text) {
    if (text.empty()) return;
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", text.c_str());
}

int Run(int argc, char** argv) {
    Line("XEBITEM.EXE. V 3.0, Save/Restore Items in a PHD/TUB/TR2 level.");
    Line("Linux port, part of the Velmoran3D project.");
    Line();
    if (argc < 4) {
        Line("Sintax: XEBITEM infile.phd/tub/tr2  items_file /S|/R");
        Line();
        Line("/S will Save the Items from infile into items_file");
        Line("/R will Restore the Items from items_file");
        Line();
        Line();
        return ExitFailed;
    }
    const std::string levelPath = argv[1], itemsPath = argv[2], option = argv[3];
    if (!FileExists(levelPath)) {
        Line("File " + levelPath + " Not Found!.");
        return ExitFailed;
    }

    Line("Opening the file...");
    std::string message;
    if (ReadLevelFile(Level, levelPath, &message) != lfDone) {
        Line("Error Opening the file!.");
        Line();
        Detail(message);
        return ExitFailed;
    }

    if (option == "/S" || option == "/s") {
        Line("Saving...");
        if (WriteItemsFile(Level, itemsPath, &message) != itwWritten) {
            Detail(message);
            return ExitFailed;
        }
    } else if (option == "/R" || option == "/r") {
        if (!FileExists(itemsPath)) {
            Line("File " + itemsPath + " Not Found!.");
            return ExitFailed;
        }
        Line("Restoring...");
        message.clear();
        if (ReadItemsFile(Level, itemsPath, &message) != itmMerged) {
            Line("ITM file is not valid!!!");
            Detail(message);
            return ExitFailed;
        }
        // The level goes back to its own path (so its game kind stays), replacing the file only once
        // the new one is complete.
        if (WriteLevelFile(Level, levelPath, &message) != lfDone) {
            Detail(message);
            return ExitFailed;
        }
    } else {
        Line("Done.");
        Detail("Unknown switch " + option + ": use /S or /R; nothing was saved or restored.");
        return ExitFailed;
    }
    Line("Done.");
    return ExitDone;
}

// The run-time's report of an exception that ends the program.
void ReportException(const char* type, const std::string& text) {
    std::fflush(stdout);
    // The address is where the report is made, shown the run-time's way: hexadecimal digits, no prefix.
    const auto at = reinterpret_cast<std::uintptr_t>(&ReportException);
    std::fprintf(stderr, "Exception %s in module XEBITEM at %08" PRIXPTR ".\n%s\n", type, at, text.c_str());
}

} // namespace

int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const EInOutError& e) {
        ReportException("EInOutError", e.Describe());
    } catch (const std::bad_alloc&) {
        ReportException("EOutOfMemory", "Out of memory");
    } catch (const std::exception& e) {
        ReportException("Exception", e.what());
    }
    return ExitFailed;
}
