// The Windows members of the terminal pairs: the console's echo switch and the colour writer,
// on a console when the process has one, and on a redirected descriptor, which they must leave
// alone.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <sstream>

#include <gtest/gtest.h>

#include "common/helpers/environment.h"
#include "common/orrivan/terminal/color_writer.h"
#include "common/orrivan/terminal/echo.h"
#include "common/orrivan/terminal/is_terminal.h"
#include "support/temp_dir.h"

#ifndef ENABLE_VIRTUAL_TERMINAL_PROCESSING
#define ENABLE_VIRTUAL_TERMINAL_PROCESSING 0x0004
#endif

namespace offerdesk::common::terminal {
namespace {

// A descriptor on the console's own input or screen buffer ("CONIN$", "CONOUT$"), or -1 when
// the process has no console.
class ConsoleDescriptor {
 public:
  explicit ConsoleDescriptor(const wchar_t* name) {
    HANDLE handle = ::CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, 0, nullptr);
    DWORD mode = 0;
    if (handle == INVALID_HANDLE_VALUE) return;
    if (::GetConsoleMode(handle, &mode) == 0) {
      ::CloseHandle(handle);
      return;
    }
    fd_ = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDWR);
    if (fd_ < 0) ::CloseHandle(handle);
  }
  ~ConsoleDescriptor() {
    if (fd_ >= 0) ::_close(fd_);
  }
  ConsoleDescriptor(const ConsoleDescriptor&) = delete;
  ConsoleDescriptor& operator=(const ConsoleDescriptor&) = delete;

  int fd() const { return fd_; }
  HANDLE handle() const { return reinterpret_cast<HANDLE>(::_get_osfhandle(fd_)); }
  DWORD Mode() const {
    DWORD mode = 0;
    ::GetConsoleMode(handle(), &mode);
    return mode;
  }

 private:
  int fd_ = -1;
};

// Without a console the console tests are skipped, unless OFFERDESK_TEST_CONSOLE=required
// (scripts/test-windows gives them one and says so): then a missing console is a failure.
bool ConsoleRequired() { return common::helpers::Getenv("OFFERDESK_TEST_CONSOLE") == "required"; }

// A descriptor on an ordinary file, as a redirected standard stream is.
class FileDescriptor {
 public:
  FileDescriptor() {
    fd_ = ::_wopen((dir_.path() / "out.txt").wstring().c_str(), _O_CREAT | _O_RDWR | _O_BINARY, 0600);
  }
  ~FileDescriptor() {
    if (fd_ >= 0) ::_close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int fd() const { return fd_; }

 private:
  offerdesk::testing::TempDir dir_;
  int fd_ = -1;
};

TEST(ConsoleWindowsTest, ARedirectedStreamIsNoTerminalAndKeepsItsEcho) {
  FileDescriptor file;
  ASSERT_GE(file.fd(), 0);
  EXPECT_FALSE(isTerminal(file.fd()));
  auto echo = NewInputEcho(file.fd());
  EXPECT_FALSE(echo->Save()) << "a file has no console mode to save";
  auto disabled = echo->DisableEcho();
  ASSERT_FALSE(disabled);
  EXPECT_EQ(disabled.error().Message(), "the console mode was not saved");
  echo->Restore();  // harmless without a saved mode

  std::ostringstream out;
  EXPECT_EQ(&ColorableOutput(out, file.fd()), &out) << "the bytes go to the file unchanged";
  EXPECT_FALSE(EchoedInputEndsLine(file.fd())) << "a question read from a file ends its own line";
}

TEST(ConsoleWindowsTest, EchoGoesOffForTheQuestionAndComesBack) {
  ConsoleDescriptor input(L"CONIN$");
  if (input.fd() < 0) {
    if (ConsoleRequired()) FAIL() << "this process has no console";
    GTEST_SKIP() << "this process has no console";
  }
  const DWORD before = input.Mode() | ENABLE_ECHO_INPUT | ENABLE_LINE_INPUT;
  ASSERT_NE(::SetConsoleMode(input.handle(), before), 0);
  EXPECT_TRUE(isTerminal(input.fd()));

  auto echo = NewInputEcho(input.fd());
  ASSERT_TRUE(echo->Save());
  ASSERT_TRUE(echo->DisableEcho());
  EXPECT_EQ(input.Mode() & ENABLE_ECHO_INPUT, 0u) << "typed characters are not shown";
  EXPECT_EQ(input.Mode() & ENABLE_LINE_INPUT, ENABLE_LINE_INPUT) << "the rest of the mode stays";
  echo->Restore();
  EXPECT_EQ(input.Mode(), before);
}

// A console in line-input mode with echo on shows the Enter that hands a line over, also the
// one after Ctrl-Z, the end of input: a question read from it has its line ended already.
TEST(ConsoleWindowsTest, AnEchoingLineConsoleEndsTheLineOfAQuestion) {
  ConsoleDescriptor input(L"CONIN$");
  if (input.fd() < 0) {
    if (ConsoleRequired()) FAIL() << "this process has no console";
    GTEST_SKIP() << "this process has no console";
  }
  const DWORD saved = input.Mode();
  const DWORD line_and_echo = ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT;
  struct Case {
    DWORD mode;
    bool ends_line;
  };
  const Case cases[] = {
      {saved | line_and_echo, true},
      {(saved | line_and_echo) & ~static_cast<DWORD>(ENABLE_ECHO_INPUT), false},
      {saved & ~line_and_echo, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    ASSERT_NE(::SetConsoleMode(input.handle(), c.mode), 0);
    EXPECT_EQ(EchoedInputEndsLine(input.fd()), c.ends_line);
  }
  ::SetConsoleMode(input.handle(), saved);
}

TEST(ConsoleWindowsTest, AConsoleIsSwitchedToColourSequences) {
  ConsoleDescriptor output(L"CONOUT$");
  if (output.fd() < 0) {
    if (ConsoleRequired()) FAIL() << "this process has no console";
    GTEST_SKIP() << "this process has no console";
  }
  const DWORD plain = output.Mode() & ~static_cast<DWORD>(ENABLE_VIRTUAL_TERMINAL_PROCESSING);
  ::SetConsoleMode(output.handle(), plain);
  std::ostringstream out;
  ColorableOutput(out, output.fd());
  if ((output.Mode() & ENABLE_VIRTUAL_TERMINAL_PROCESSING) == 0) {
    GTEST_SKIP() << "this console does not take virtual-terminal processing";
  }
  EXPECT_EQ(output.Mode() & ~static_cast<DWORD>(ENABLE_VIRTUAL_TERMINAL_PROCESSING), plain);
}

}  // namespace
}  // namespace offerdesk::common::terminal
