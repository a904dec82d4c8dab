// The one JNI call whose prototype differs between headers: AttachCurrentThread takes a
// JNIEnv** in Android's jni.h and a void** in the desktop JDK's. The call is written once for
// whichever the header declares.
#pragma once

#include <type_traits>

namespace eng::jni {

template <class VM, class Env>
auto attachCurrentThread(VM* vm, Env** env) {
    if constexpr (std::is_invocable_v<decltype(&VM::AttachCurrentThread), VM*, Env**, void*>)
        return vm->AttachCurrentThread(env, nullptr);
    else
        return vm->AttachCurrentThread(reinterpret_cast<void**>(env), nullptr);
}

}  // namespace eng::jni
