/*
 * Turns a typed or piped password into one hash line on `out`. Prompts and errors go to `err`, so
 * redirected output holds nothing but the hash. A terminal is asked twice and the entries must
 * match; piped input is read once.
 */
#include "app/common/PasswordTool.h"

#include <termios.h>
#include <unistd.h>

#include <string>

#include "services/settings/ExitPassword.h"

namespace {

// Reads one line; on a terminal the typed characters are not shown.
bool ReadSecretLine(std::FILE* in, std::FILE* err, const char* prompt, std::string& line) {
    const int fd = ::fileno(in);
    const bool terminal = ::isatty(fd) == 1;
    termios saved{};
    if (terminal) {
        std::fputs(prompt, err);
        std::fflush(err);
        if (::tcgetattr(fd, &saved) == 0) {
            termios quiet = saved;
            // ECHONL still echoes the Enter key while ECHO is off, so the next prompt starts on
            // its own line.
            quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
            quiet.c_lflag |= ECHONL;
            ::tcsetattr(fd, TCSAFLUSH, &quiet);
        }
    }
    line.clear();
    int c;
    // Tells an empty line (true) from end of input before any character (false).
    bool any = false;
    while ((c = std::fgetc(in)) != EOF) {
        any = true;
        if (c == '\n') {
            break;
        }
        line.push_back(static_cast<char>(c));
    }
    if (terminal) {
        ::tcsetattr(fd, TCSAFLUSH, &saved);
    }
    // Input with CR LF line ends gives the same password: "abc\r\n" becomes "abc".
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return any;
}

void Wipe(std::string& s) {
    // Writing through volatile keeps the compiler from dropping stores to memory that is not read
    // again. The loop must precede clear(), which sets the size to 0.
    volatile char* p = s.data();
    for (size_t i = 0; i < s.size(); ++i) {
        p[i] = 0;
    }
    s.clear();
}

}  // namespace

int RunHashPasswordTool(std::FILE* in, std::FILE* out, std::FILE* err) {
    const bool terminal = ::isatty(::fileno(in)) == 1;
    std::string password;
    if (!ReadSecretLine(in, err, "Exit password: ", password) || password.empty()) {
        std::fputs("varnel: no password given\n", err);
        return 1;
    }
    if (terminal) {
        std::string again;
        // The result can be ignored: at end of input `again` is empty and cannot equal the
        // password, which is not empty here.
        ReadSecretLine(in, err, "Repeat it: ", again);
        const bool same = again == password;
        Wipe(again);
        if (!same) {
            Wipe(password);
            std::fputs("varnel: the two entries differ\n", err);
            return 1;
        }
    }
    const std::string hash = HashExitPassword(password);
    // The plain text is needed no longer once the hash exists, so it is overwritten before
    // anything is printed.
    Wipe(password);
    std::fprintf(out, "%s\n", hash.c_str());
    if (terminal) {
        std::fputs("Put this line into varnel.ini, section [SPECIAL], as PASSWORD=<line>.\n", err);
    }
    return 0;
}
