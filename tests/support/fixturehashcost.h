#pragma once

#include "useradmin/cuseradmin.h"

#include <QHash>
#include <QString>

#include <sodium.h>

#include <optional>

// Hashes the fixtures' passwords at the least Argon2id cost libsodium
// accepts: microseconds instead of a fraction of a second each. A stored
// hash carries its own cost, so logins check these as they check the
// product's. Called once per test program, from initTestCase; the window's
// end-to-end tests (tst_maintimerendtoend) and the check of the product's
// cost in tst_loginrules keep the product's cost.
inline void UseFixtureHashCost()
{
    CUserAdmin::SetHashCost({crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN});
}

// The hash of a fixture password, made once per test program: a test that
// rebuilds its accounts for every data row pays the cost once.
inline QString FixtureHash(const QString &password)
{
    static QHash<QString, QString> hashes;
    auto found = hashes.constFind(password);
    if (found == hashes.constEnd()) {
        const std::optional<QString> hash = CUserAdmin::HashPassword(password);
        found = hashes.insert(password, hash ? *hash : QString());
    }
    return *found;
}
