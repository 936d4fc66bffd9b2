/*
 * Checks what the program learns from the operating system and how it runs child commands. The
 * country tests turn date and time formats into numbers and separators, first from fixed strings
 * and then through named locales, some of which a machine may lack. The command tests choose their
 * shell by setting COMSPEC, and EnvironmentTest puts changed variables back afterwards because the
 * whole process shares them. The interrupt test lets a child signal its parent and looks at both
 * the handler's count and the pending set.
 */
#include "platform/system.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "platform/files.h"

namespace tessel {
namespace {

TEST(CountryInfoFromFormatsTest, Table) {
  struct Case {
    const char* date_format;
    const char* time_format;
    const char* locale;
    // 0 is month first, 1 day first and 2 year first, as the rows below show.
    int format;
    char date_separator;
    char time_separator;
    // 49 goes with the language de, with or without a territory, so de_AT@euro gets it too. The
    // other rows give 1, dea_XX included, because the whole language part has to match.
    int country;
  };
  // Flags and modifiers are passed over and shorthands expanded: %-d and %Oe count as days, and %D
  // stands for %m/%d/%y, giving order 0 and '/'. Where blanks or multibyte text stand between the
  // date fields, the order's usual separator is taken, '.' for 1 and '-' for 2.
  const Case kCases[] = {
      {"%m/%d/%y", "%H:%M:%S", "C", 0, '/', ':', 1},
      {"%m/%d/%Y", "%r", "en_US.UTF-8", 0, '/', ':', 1},
      {"%d.%m.%Y", "%T", "de_DE.UTF-8", 1, '.', ':', 49},
      {"%d.%m.%Y", "%H:%M:%S", "de_AT@euro", 1, '.', ':', 49},
      {"%d.%m.%Y", "%H:%M:%S", "de", 1, '.', ':', 49},
      {"%d/%m/%y", "%H:%M:%S", "en_GB.UTF-8", 1, '/', ':', 1},
      {"%Y-%m-%d", "%H:%M:%S", "sv_SE.UTF-8", 2, '-', ':', 1},
      {"%F", "%R", "xx_XX", 2, '-', ':', 1},
      {"%D", "%T", "xx_XX", 0, '/', ':', 1},
      {"%d.%m.%Y", "%H.%M.%S", "fi_FI.UTF-8", 1, '.', '.', 1},
      {"%-d.%-m.%Y", "%H:%M:%S", "cs_CZ.UTF-8", 1, '.', ':', 1},
      {"%Oe/%Om/%Ey", "%OH:%OM", "xx_XX", 1, '/', ':', 1},
      {"%d %b %Y", "%H h %M", "xx_XX", 1, '.', ':', 1},  // no separator: the order's usual one
      {"%Y\xe5\xb9\xb4%m\xe6\x9c\x88%d\xe6\x97\xa5", "%H:%M", "ja_JP.UTF-8", 2, '-', ':', 1},
      {"", "", "", 0, '/', ':', 1},
      {"%d.%m.%Y", "%H:%M:%S", "dea_XX", 1, '.', ':', 1},  // not German
  };
  for (const Case& c : kCases) {
    const CountryInfo info = CountryInfoFromFormats(c.date_format, c.time_format, c.locale);
    EXPECT_EQ(info.date_format, c.format) << c.date_format;
    EXPECT_EQ(info.date_separator, c.date_separator) << c.date_format;
    EXPECT_EQ(info.time_separator, c.time_separator) << c.time_format;
    EXPECT_EQ(info.country_code, c.country) << c.locale;
  }
}

TEST(CountryInfoOfLocaleTest, CLocaleIsMonthDayYear) {
  for (const char* name : {"C", "POSIX"}) {
    auto info = CountryInfoOfLocale(name);
    ASSERT_TRUE(info.has_value()) << name;
    EXPECT_EQ(info->date_format, 0);
    EXPECT_EQ(info->date_separator, '/');
    EXPECT_EQ(info->time_separator, ':');
    EXPECT_EQ(info->country_code, 1);
  }
}

TEST(CountryInfoOfLocaleTest, MissingLocaleIsReported) {
  EXPECT_FALSE(CountryInfoOfLocale("zz_ZZ.NOPE").has_value());
}

TEST(CountryInfoOfLocaleTest, InstalledNationalLocales) {
  struct Case {
    const char* name;
    int format;
    char date_separator;
    int country;
  };
  const Case kCases[] = {
      {"de_DE.UTF-8", 1, '.', 49},
      {"en_GB.UTF-8", 1, '/', 1},
      {"en_US.UTF-8", 0, '/', 1},
  };
  int tried = 0;
  for (const Case& c : kCases) {
    auto info = CountryInfoOfLocale(c.name);
    if (!info)
      continue;  // not installed here
    ++tried;
    EXPECT_EQ(info->date_format, c.format) << c.name;
    EXPECT_EQ(info->date_separator, c.date_separator) << c.name;
    EXPECT_EQ(info->country_code, c.country) << c.name;
  }
  // Without any of the locales nothing was checked, so the test reports itself skipped instead of
  // passed.
  if (tried == 0)
    GTEST_SKIP() << "no national locale installed";
}

TEST(RealSystemTest, KernelNameIsSysnameAndRelease) {
  struct utsname names {};
  ASSERT_EQ(uname(&names), 0);
  EXPECT_EQ(RealSystem().KernelName(), std::string(names.sysname) + " " + names.release);
}

TEST(RealSystemTest, CurrentDirectoryIsTheProcesssOwn) {
  EXPECT_EQ(RealSystem().CurrentDirectory(), std::filesystem::current_path().string());
}

// Sets environment variables for one test and puts the old values back.
class EnvironmentTest : public ::testing::Test {
 protected:
  void Set(const std::string& name, const std::string& value) {
    // Only the first change of a name saves its value; a second Set would otherwise record the
    // test's own value as the old one. nullopt marks a variable that was unset.
    if (!saved_.count(name)) {
      const char* old = getenv(name.c_str());
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    RealSystem().SetEnv(name, value);
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }

  std::map<std::string, std::optional<std::string>> saved_;
};

TEST_F(EnvironmentTest, GetEnvSeesSetEnv) {
  Set("TESSEL_TEST_VALUE", "x=y z");
  EXPECT_EQ(RealSystem().GetEnv("TESSEL_TEST_VALUE"), "x=y z");
  EXPECT_EQ(RealSystem().GetEnv("TESSEL_TEST_SURELY_UNSET_4711"), std::nullopt);
}

TEST_F(EnvironmentTest, RunCommandGivesTheExitStatus) {
  Set("COMSPEC", "/bin/sh");
  EXPECT_EQ(RealSystem().RunCommand("exit 0"), 0);
  EXPECT_EQ(RealSystem().RunCommand("exit 3"), 3);
  // The shell kills itself, so there is no exit status; the result is 128 plus the signal number,
  // 128 + 15 = 143.
  EXPECT_EQ(RealSystem().RunCommand("kill -TERM $$"), 128 + SIGTERM);
}

TEST_F(EnvironmentTest, RunCommandWithoutAProcessorFails) {
  Set("COMSPEC", "/nonexistent/command.com");
  // -1 lies outside the 0 to 255 of an exit status, so it cannot be taken for one.
  EXPECT_EQ(RealSystem().RunCommand("exit 0"), -1);
}

TEST_F(EnvironmentTest, ChildInheritsTheEnvironment) {
  const std::string out =
      (std::filesystem::temp_directory_path() / ("tessel-prompt-" + std::to_string(getpid())))
          .string();
  Set("COMSPEC", "/bin/sh");
  Set("PROMPT", "Type EXIT to return to Tessel$_$p$g");
  // The shell does not expand the value again after replacing $PROMPT, so its own dollar signs
  // arrive as they are, and printf %s adds no newline.
  ASSERT_EQ(RealSystem().RunCommand("printf %s \"$PROMPT\" > " + out), 0);
  auto written = ReadWholeFile(RealFileSystem(), out);
  std::filesystem::remove(out);
  ASSERT_TRUE(written.ok());
  EXPECT_EQ(std::string(written->begin(), written->end()), "Type EXIT to return to Tessel$_$p$g");
}

volatile sig_atomic_t interrupts = 0;
void CountInterrupt(int) {
  interrupts = interrupts + 1;
}

TEST_F(EnvironmentTest, InterruptWhileTheChildRunsBelongsToTheChild) {
  Set("COMSPEC", "/bin/sh");
  // With the signal caught by a handler, and blocked as by a program that
  // reads its signals from a descriptor.
  for (bool blocked : {false, true}) {
    struct sigaction counting {};
    counting.sa_handler = CountInterrupt;
    sigemptyset(&counting.sa_mask);
    struct sigaction old {};
    ASSERT_EQ(sigaction(SIGINT, &counting, &old), 0);
    sigset_t block;
    sigemptyset(&block);
    sigaddset(&block, SIGINT);
    sigset_t old_mask;
    // In the unblocked round the null set changes nothing, and the call just fetches the mask to
    // put back later.
    sigprocmask(blocked ? SIG_BLOCK : SIG_SETMASK, blocked ? &block : nullptr, &old_mask);
    interrupts = 0;

    // The child interrupts its parent, as Ctrl-C at the shell reaches the
    // whole foreground group; the program must neither see it nor die.
    EXPECT_EQ(RealSystem().RunCommand("kill -INT $PPID; exit 5"), 5);

    // A blocked SIGINT would wait here without calling the handler, so the count alone would miss
    // it. The look comes before the old mask is restored, which could deliver the signal and clear
    // it from the set.
    sigset_t pending;
    sigpending(&pending);
    EXPECT_FALSE(sigismember(&pending, SIGINT)) << "blocked " << blocked;
    sigprocmask(SIG_SETMASK, &old_mask, nullptr);
    EXPECT_EQ(interrupts, 0) << "blocked " << blocked;
    struct sigaction after {};
    sigaction(SIGINT, nullptr, &after);
    EXPECT_EQ(after.sa_handler, &CountInterrupt);  // the program's handler is back
    sigaction(SIGINT, &old, nullptr);
  }
}

TEST(FakeSystemTest, SetEnvReplacesOrAdds) {
  FakeSystem system;
  system.env = {{"PATH", "/bin"}};
  EXPECT_EQ(system.GetEnv("PATH"), "/bin");
  EXPECT_EQ(system.GetEnv("TEMP"), std::nullopt);
  system.SetEnv("PATH", "/usr/bin");
  system.SetEnv("TEMP", "/var/tmp");
  EXPECT_EQ(system.GetEnv("PATH"), "/usr/bin");
  EXPECT_EQ(system.GetEnv("TEMP"), "/var/tmp");
  // PATH replaced and TEMP added make 2; a second PATH entry would make 3.
  EXPECT_EQ(system.env.size(), 2u);
}

}  // namespace
}  // namespace tessel
