#pragma once
// The vocabulary of "varnel.ini" as one table. Each row is one key: its section and
// name, the text a missing key reads as, the read buffer, the form (how the text
// becomes the value, with its limits or check, and how the value is written), its
// place in the written file (or none), the OperatingSettings member it fills and the
// receiver variable it feeds. Reading the three stages, writing, ApplyToState and
// CaptureFromState all walk this table; a new key is one more row.
//
// The table is in reading order. The effects of a key (a panel control set, a timer
// started) are performed by the main window and the panels after a stage is read; they
// are listed as steps between the rows, where the file's reading order puts them.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct OperatingSettings;
struct ReceiverState;

namespace settingsschema {

// When a key is read: the main window's construction, its creation, or
// CMainWin::GetOperatingStatus.
enum class Stage { Construction = 1, Creation = 2, Status = 3 };

struct KeyDescriptor {
    Stage stage = Stage::Status;
    std::string section;
    std::string key;
    std::string def;   // what a missing key reads as
    int capacity = 0;  // read buffer: at most capacity - 1 characters are taken
    // False for a key that is written but never read: reading then takes def.
    bool fromFile = true;
    // Place in the written file, in ascending order; 0: never written.
    int writePlace = 0;
    // The value names a file or a device: it is read whole and never cut, and one longer
    // than the system's path limit is reported (OperatingSettings::problems).
    bool holdsPath = false;
    // Saved only once it holds something (or the file already has the key).
    bool omitWhenEmpty = false;

    // The read text (or def) through the form and its check into the member. The
    // check may look at keys read earlier.
    std::function<void(OperatingSettings&, std::string_view text)> read;
    // The member as the file holds it.
    std::function<std::string(const OperatingSettings&)> write;
    // The receiver variable the member feeds (empty when none): applied when the key
    // is read from the file, captured when it is saved.
    std::function<void(const OperatingSettings&, ReceiverState&)> apply;
    std::function<void(OperatingSettings&, const ReceiverState&)> capture;

    bool Saved() const { return writePlace != 0; }
};

// The longest path the system takes (PATH_MAX less its terminator).
constexpr std::size_t kMaxPathLength = 4095;
// The read buffer of a key that holds a path: as long as any line of the file.
constexpr int kWholeValue = 1 << 30;

// Every key, in reading order.
const std::vector<KeyDescriptor>& Keys();
// The saved keys, in the order they are written.
const std::vector<const KeyDescriptor*>& KeysInWritingOrder();

// True for the section of a band register (one of the registers' fixed names).
bool IsBandRegisterSection(std::string_view section);

}  // namespace settingsschema
