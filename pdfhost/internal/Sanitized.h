// MORVANTIS_SANITIZED: 1 in a build with the address, thread or memory
// sanitizer, whose runtime must see every block the process makes; else 0.
#pragma once

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define MORVANTIS_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define MORVANTIS_SANITIZED 1
#endif
#endif
#ifndef MORVANTIS_SANITIZED
#define MORVANTIS_SANITIZED 0
#endif
