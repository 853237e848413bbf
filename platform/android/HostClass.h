#pragma once

#include <jni.h>

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace platform::android {

// An argument of a host method: a text (passed as java.lang.String), an int or a long.
using HostArgument = std::variant<std::string_view, jint, jlong>;

// A Java class whose static methods the game calls, held by a global reference so that any
// thread can use it (a native thread's FindClass only sees the system classes). Calls look
// the method up by name and descriptor each time; a missing method, a thrown exception or a
// missing VM make the call report "no answer" and leave nothing pending.
class HostClass {
  public:
    HostClass() = default;

    // Needs a thread whose class loader sees the class: the loading thread in JNI_OnLoad or a
    // Java thread inside a native method. Unbound (with the error cleared) when not found.
    static HostClass find(JNIEnv* env, const std::string& className);

    bool isBound() const { return ref_ != nullptr; }
    const std::string& name() const { return name_; }
    jclass get() const { return ref_.get(); }

    // False when the method was not called or threw.
    bool callVoid(const char* method, const char* descriptor,
                  std::initializer_list<HostArgument> args = {}) const;
    std::optional<bool> callBoolean(const char* method, const char* descriptor,
                                    std::initializer_list<HostArgument> args = {}) const;
    // No value also for a null result.
    std::optional<std::string> callString(const char* method, const char* descriptor,
                                          std::initializer_list<HostArgument> args = {}) const;

  private:
    enum class ReturnKind { Void, Boolean, String };
    struct Outcome {
        bool called = false;
        jvalue value{};
        std::optional<std::string> text;
    };
    Outcome call(ReturnKind kind, const char* method, const char* descriptor,
                 std::initializer_list<HostArgument> args) const;

    std::shared_ptr<std::remove_pointer_t<jclass>> ref_;
    std::string name_;
};

}  // namespace platform::android
