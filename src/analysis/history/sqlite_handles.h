#pragma once

// Owners of SQLite's handles (to be written with the store): SqliteDatabase
// (sqlite3*, closed on destruction), SqliteStatement (sqlite3_stmt*, bound
// parameters only), SqliteTransaction (BEGIN IMMEDIATE; rolls back unless
// committed).
