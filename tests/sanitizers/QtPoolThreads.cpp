// SPDX-License-Identifier: GPL-3.0-or-later
// Loaded ahead of every program the ThreadSanitizer build runs (LD_PRELOAD, set
// by run-tests.sh and by the launcher of the build's own tools): leaves the
// threads of Qt's thread pools out of the checks.
//
// Qt shares the rows of a large image conversion, scaling or fill out to its
// global pool under its QMutex, a futex ThreadSanitizer cannot see. The pool's
// threads then free the tasks and move the queue in functions Debian ships
// without symbols: the reports name no frame, and race_top only sees
// ThreadSanitizer's own operator delete or memmove, so no suppression can
// single them out without hiding what Qt does on our threads too. None of our
// code runs on a pool thread (ours are std::thread), and the thread that handed
// the rows out waits for them. What our threads do stays checked, Qt's copies
// and frees inside QByteArray and QString included.
//
// A pool thread names itself "Thread (pooled)" as it starts: from then on its
// reads and writes are not recorded. Its locks still are. Should Qt name its
// threads otherwise, this does nothing and their reports come back.
#include <sys/prctl.h>

#include <cstdarg>
#include <cstring>
#include <dlfcn.h>
#include <pthread.h>

namespace {

using Hook = void (*)();

const char kPoolThreadName[] = "Thread (pooled)";

pthread_once_t g_once = PTHREAD_ONCE_INIT;
pthread_key_t g_ignoring;
Hook g_ignoreBegin = nullptr;
Hook g_ignoreEnd = nullptr;

// ThreadSanitizer stops a program whose thread ends with its accesses ignored.
void EndIgnoring(void*)
{
    g_ignoreEnd();
}

void FindRuntime()
{
    // Absent from a program built without ThreadSanitizer: then nothing is done.
    g_ignoreBegin = reinterpret_cast<Hook>(dlsym(RTLD_DEFAULT, "__tsan_ignore_thread_begin"));
    g_ignoreEnd = reinterpret_cast<Hook>(dlsym(RTLD_DEFAULT, "__tsan_ignore_thread_end"));
    if (g_ignoreBegin && g_ignoreEnd && pthread_key_create(&g_ignoring, EndIgnoring) != 0)
        g_ignoreBegin = nullptr;
}

} // namespace

// Qt names its threads with prctl (and ThreadSanitizer's own prctl, called on
// from here, keeps the name for its reports).
extern "C" int prctl(int option, ...) noexcept
{
    using Prctl = int (*)(int, ...);
    static const Prctl next = reinterpret_cast<Prctl>(dlsym(RTLD_NEXT, "prctl"));
    va_list arguments;
    va_start(arguments, option);
    const unsigned long second = va_arg(arguments, unsigned long);
    const unsigned long third = va_arg(arguments, unsigned long);
    const unsigned long fourth = va_arg(arguments, unsigned long);
    const unsigned long fifth = va_arg(arguments, unsigned long);
    va_end(arguments);
    const int result = next(option, second, third, fourth, fifth);
    if (option == PR_SET_NAME && result == 0 &&
        std::strcmp(reinterpret_cast<const char*>(second), kPoolThreadName) == 0) {
        pthread_once(&g_once, FindRuntime);
        if (g_ignoreBegin && !pthread_getspecific(g_ignoring)) {
            g_ignoreBegin();
            pthread_setspecific(g_ignoring, kPoolThreadName);
        }
    }
    return result;
}
