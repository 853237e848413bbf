/*
 * Checks that the data, configuration and state folders follow their XDG variables and otherwise
 * fall under HOME. A table supplies the cases, and ScopedVariable changes the environment around
 * the call, then puts it back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>

#include "engine/files/XdgFolders.h"

namespace {

// Sets (or, with nullopt, unsets) a variable for one scope.
class ScopedVariable {
  public:
    ScopedVariable(const char* name, std::optional<std::string> value) : name_(name) {
        // Copied before the change, since setenv may invalidate the pointer from getenv.
        if (const char* old = std::getenv(name)) old_ = old;
        value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name);
    }
    // A variable that was unset before is unset again, not left empty.
    ~ScopedVariable() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

  private:
    // Kept as a pointer, so the name must outlive this object; the tests pass literals.
    const char* name_;
    std::optional<std::string> old_;
};

struct XdgCase {
    const char* name;
    const char* variable;
    std::string (*folder)();
    // No value means unset, which differs from set but empty.
    std::optional<std::string> value;
    std::string expected;
};

void PrintTo(const XdgCase& c, std::ostream* out) { *out << c.name; }

class XdgFolder : public ::testing::TestWithParam<XdgCase> {};

TEST_P(XdgFolder, FollowsTheVariableAndFallsBackUnderHome) {
    // A fixed HOME makes the fallback paths predictable on any machine.
    const ScopedVariable home("HOME", "/home/player");
    const ScopedVariable variable(GetParam().variable, GetParam().value);
    EXPECT_EQ(GetParam().folder(), GetParam().expected);
}

// A relative or empty value counts as unset: "rel" still gives /home/player/.local/share/quadrazo.
INSTANTIATE_TEST_SUITE_P(
    Folders, XdgFolder,
    ::testing::Values(
        XdgCase{"DataSet", "XDG_DATA_HOME", engine::quadrazoDataFolder, "/d", "/d/quadrazo"},
        XdgCase{"DataUnset", "XDG_DATA_HOME", engine::quadrazoDataFolder, std::nullopt,
                "/home/player/.local/share/quadrazo"},
        XdgCase{"DataRelativeIsIgnored", "XDG_DATA_HOME", engine::quadrazoDataFolder, "rel",
                "/home/player/.local/share/quadrazo"},
        XdgCase{"ConfigSet", "XDG_CONFIG_HOME", engine::quadrazoConfigFolder, "/c", "/c/quadrazo"},
        XdgCase{"ConfigEmptyIsIgnored", "XDG_CONFIG_HOME", engine::quadrazoConfigFolder, "",
                "/home/player/.config/quadrazo"},
        XdgCase{"StateSet", "XDG_STATE_HOME", engine::quadrazoStateFolder, "/s", "/s/quadrazo"},
        XdgCase{"StateUnset", "XDG_STATE_HOME", engine::quadrazoStateFolder, std::nullopt,
                "/home/player/.local/state/quadrazo"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
