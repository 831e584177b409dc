/*
 * Runs the password hashing tool on in-memory streams and checks its exit code and both outputs.
 * RunTool supplies the typed text as input and returns what the tool wrote.
 */
#include "app/common/PasswordTool.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "services/settings/ExitPassword.h"

namespace {

struct ToolRun {
    int code = -1;
    std::string out, err;
};

ToolRun RunTool(std::string input) {
    ToolRun run;
    std::FILE* in = fmemopen(input.data(), input.size(), "r");
    char* outBuf = nullptr;
    size_t outLen = 0;
    char* errBuf = nullptr;
    size_t errLen = 0;
    std::FILE* out = open_memstream(&outBuf, &outLen);
    std::FILE* err = open_memstream(&errBuf, &errLen);
    run.code = RunHashPasswordTool(in, out, err);
    std::fclose(in);
    std::fclose(out);
    // Closing the memory streams completes their buffers and lengths, so these are read only
    // afterwards; the buffers then remain for the caller to free.
    std::fclose(err);
    run.out.assign(outBuf, outLen);
    run.err.assign(errBuf, errLen);
    std::free(outBuf);
    std::free(errBuf);
    return run;
}

TEST(PasswordTool, PrintsAHashThatVerifiesAndNeverThePassword) {
    const ToolRun run = RunTool("Let me out\n");
    ASSERT_EQ(run.code, 0);
    ASSERT_FALSE(run.out.empty());
    // The hash is the first output line without its newline, the form the verifier takes.
    const std::string line = run.out.substr(0, run.out.find('\n'));
    EXPECT_TRUE(IsExitPasswordHash(line));
    EXPECT_TRUE(VerifyExitPassword("Let me out", line));
    EXPECT_FALSE(VerifyExitPassword("let me out", line));
    EXPECT_EQ(run.out.find("Let me out"), std::string::npos);
    EXPECT_EQ(run.err.find("Let me out"), std::string::npos);
}

TEST(PasswordTool, EmptyInputIsRefused) {
    EXPECT_EQ(RunTool("").code, 1);
    // A lone newline is an empty password and is refused like no input at all.
    EXPECT_EQ(RunTool("\n").code, 1);
}

}  // namespace
