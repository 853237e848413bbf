/*
 * Finds a Java class, keeps it through a global reference and calls its static methods by name and
 * descriptor. The public call methods go through one private routine that resolves the method,
 * converts the arguments, makes the call and clears a thrown exception. Its Outcome separates a
 * completed call from a failed one, and the wrappers turn that into a bool or an optional. Local
 * references made on the way are released on each return path.
 */
#include "platform/android/HostClass.h"

#include <vector>

#include "platform/android/JavaException.h"
#include "platform/android/JavaString.h"
#include "platform/android/JavaVm.h"
#include "platform/android/JniLog.h"
#include "platform/android/LocalRef.h"

namespace platform::android {

namespace {

void deleteGlobal(jclass ref) {
    // At process exit the VM may be gone; an unattached thread then leaks the reference rather
    // than attach to a dying VM.
    if (JNIEnv* env = JavaVm::envIfAttached()) env->DeleteGlobalRef(ref);
}

}  // namespace

HostClass HostClass::find(JNIEnv* env, const std::string& className) {
    HostClass host;
    // Set before the lookup, so an unbound result still carries the name that was asked for.
    host.name_ = className;
    if (env == nullptr) return host;
    LocalRef<jclass> local(env, env->FindClass(className.c_str()));
    if (env->ExceptionCheck() || !local) {
        env->ExceptionClear();  // NoClassDefFoundError: said in one line below
        logLine("HostClass::find: class %s not found", className.c_str());
        return host;
    }
    // The local reference is valid only on this thread and is deleted on return; the global one
    // outlives both.
    auto global = static_cast<jclass>(env->NewGlobalRef(local.get()));
    if (global == nullptr) {
        clearPendingException(env, "HostClass::find");
        return host;
    }
    // Copies of a HostClass share this one reference, and the deleter runs when the last copy
    // goes.
    host.ref_.reset(global, deleteGlobal);
    return host;
}

HostClass::Outcome HostClass::call(ReturnKind kind, const char* method, const char* descriptor,
                                   std::initializer_list<HostArgument> args) const {
    Outcome outcome;
    if (!ref_) return outcome;
    // May attach the calling native thread to the VM.
    JNIEnv* env = JavaVm::env();
    if (env == nullptr) return outcome;

    jmethodID id = env->GetStaticMethodID(ref_.get(), method, descriptor);
    if (env->ExceptionCheck() || id == nullptr) {
        // Has to be cleared before other JNI calls, which are mostly not permitted with an
        // exception pending.
        env->ExceptionClear();  // NoSuchMethodError: the host predates this method
        logLine("HostClass::call: %s.%s%s not found", name_.c_str(), method, descriptor);
        return outcome;
    }

    // Owns the Java strings until the call is over, since values holds only their raw references.
    std::vector<LocalRef<jstring>> strings;
    strings.reserve(args.size());
    std::vector<jvalue> values;
    values.reserve(args.size());
    for (const HostArgument& arg : args) {
        // Each jvalue is a union, so the member written must be the one the descriptor names at
        // that position. For "(Ljava/lang/String;I)V" that is l, then i.
        jvalue value{};
        if (const auto* text = std::get_if<std::string_view>(&arg)) {
            strings.push_back(newJavaString(env, *text));
            // Without its string the call is abandoned before Java runs, and called stays false.
            if (!strings.back()) return outcome;
            value.l = strings.back().get();
        } else if (const auto* number = std::get_if<jint>(&arg)) {
            value.i = *number;
        } else {
            value.j = std::get<jlong>(arg);
        }
        values.push_back(value);
    }

    switch (kind) {
        case ReturnKind::Void:
            env->CallStaticVoidMethodA(ref_.get(), id, values.data());
            break;
        case ReturnKind::Boolean:
            outcome.value.z = env->CallStaticBooleanMethodA(ref_.get(), id, values.data());
            break;
        case ReturnKind::String: {
            LocalRef<jstring> text(env, static_cast<jstring>(env->CallStaticObjectMethodA(
                                            ref_.get(), id, values.data())));
            // After a throw the result must not be read, and the string functions may not be
            // called until the exception is cleared below.
            if (!env->ExceptionCheck()) outcome.text = fromJavaString(env, text.get());
            break;
        }
    }
    // A throw leaves called false, so a value already stored in outcome is ignored by the
    // wrappers.
    if (clearPendingException(env, (name_ + "." + method).c_str())) return outcome;
    outcome.called = true;
    return outcome;
}

bool HostClass::callVoid(const char* method, const char* descriptor,
                         std::initializer_list<HostArgument> args) const {
    return call(ReturnKind::Void, method, descriptor, args).called;
}

std::optional<bool> HostClass::callBoolean(const char* method, const char* descriptor,
                                           std::initializer_list<HostArgument> args) const {
    Outcome outcome = call(ReturnKind::Boolean, method, descriptor, args);
    if (!outcome.called) return std::nullopt;
    return outcome.value.z == JNI_TRUE;
}

std::optional<std::string> HostClass::callString(const char* method, const char* descriptor,
                                                 std::initializer_list<HostArgument> args) const {
    Outcome outcome = call(ReturnKind::String, method, descriptor, args);
    if (!outcome.called) return std::nullopt;
    return outcome.text;
}

}  // namespace platform::android
