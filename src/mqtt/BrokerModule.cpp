// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The module that links the broker library; see BrokerLibrary.h.
#include "BrokerLibrary.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT const BrokerLibrary *TavoBrokerLibrary()
{
    static const BrokerLibrary library = [] {
        mosquitto_lib_init();
        return BrokerLibrary{
            &mosquitto_lib_init,
            &mosquitto_new,
            &mosquitto_destroy,
            &mosquitto_int_option,
            &mosquitto_username_pw_set,
            &mosquitto_will_set,
            &mosquitto_tls_set,
            &mosquitto_connect_callback_set,
            &mosquitto_publish_callback_set,
            &mosquitto_connect_async,
            &mosquitto_disconnect,
            &mosquitto_publish,
            &mosquitto_socket,
            &mosquitto_want_write,
            &mosquitto_loop_read,
            &mosquitto_loop_write,
            &mosquitto_loop_misc,
            &mosquitto_strerror,
            &mosquitto_connack_string,
        };
    }();
    return &library;
}
