// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <mosquitto.h>

#include <QString>

// The broker library's functions the client calls. They come from a module of
// the program's own (tavo_broker), which alone links the library, so the
// library and its TLS libraries are loaded when a client is first made, not
// at every start of the program.
struct BrokerLibrary
{
    decltype(&::mosquitto_lib_init) mosquitto_lib_init;
    decltype(&::mosquitto_new) mosquitto_new;
    decltype(&::mosquitto_destroy) mosquitto_destroy;
    decltype(&::mosquitto_int_option) mosquitto_int_option;
    decltype(&::mosquitto_username_pw_set) mosquitto_username_pw_set;
    decltype(&::mosquitto_will_set) mosquitto_will_set;
    decltype(&::mosquitto_tls_set) mosquitto_tls_set;
    decltype(&::mosquitto_connect_callback_set) mosquitto_connect_callback_set;
    decltype(&::mosquitto_publish_callback_set) mosquitto_publish_callback_set;
    decltype(&::mosquitto_connect_async) mosquitto_connect_async;
    decltype(&::mosquitto_disconnect) mosquitto_disconnect;
    decltype(&::mosquitto_publish) mosquitto_publish;
    decltype(&::mosquitto_socket) mosquitto_socket;
    decltype(&::mosquitto_want_write) mosquitto_want_write;
    decltype(&::mosquitto_loop_read) mosquitto_loop_read;
    decltype(&::mosquitto_loop_write) mosquitto_loop_write;
    decltype(&::mosquitto_loop_misc) mosquitto_loop_misc;
    decltype(&::mosquitto_strerror) mosquitto_strerror;
    decltype(&::mosquitto_connack_string) mosquitto_connack_string;
};

// The module's entry point: the table, filled and with the library initialised.
extern "C" using BrokerLibraryEntry = const BrokerLibrary *();
inline constexpr char BrokerModuleName[] = "tavo_broker";
inline constexpr char BrokerModuleEntry[] = "TavoBrokerLibrary";

// The table, loaded on the first call; nullptr when the module cannot be
// loaded, with the reason in error.
const BrokerLibrary *LoadBrokerLibrary(QString *error);
