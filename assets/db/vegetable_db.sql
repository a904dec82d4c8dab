-- The item and progress database shipped with the game. The build runs this file through
-- sqlite3 into Resources/vegetable_db.db; the game copies that file into its writable folder
-- at first start and from then on only updates these rows (it never inserts or deletes).
--
-- Item tables: one row per kind, in kind order (the shops show rows by position).
-- is_open: chosen to appear in play (for boards: the one board in use); is_buy: owned.
-- mission_lock: 100 x world + level for a level, 100 x world for a whole world.
-- numOfMission: running level number 1..24 (6 x (world - 1) + level) -> vegetables the level
-- throws; see docs/levels.md for how the targets were chosen.
BEGIN TRANSACTION;

CREATE TABLE vegetables_info (
    id      INTEGER PRIMARY KEY,
    is_open INTEGER NOT NULL DEFAULT 0,
    is_buy  INTEGER NOT NULL DEFAULT 0
);
-- Kind 1 has no control in the vegetable shop: it is the one every new player owns and
-- plays with, so a first game always has something to throw.
INSERT INTO vegetables_info (id, is_open, is_buy) VALUES
    (1, 1, 1),
    (2, 0, 0),
    (3, 0, 0),
    (4, 0, 0),
    (5, 0, 0),
    (6, 0, 0),
    (7, 0, 0),
    (8, 0, 0),
    (9, 0, 0),
    (10, 0, 0),
    (11, 0, 0),
    (12, 0, 0),
    (13, 0, 0),
    (14, 0, 0),
    (15, 0, 0);

CREATE TABLE gangplank_info (
    id      INTEGER PRIMARY KEY,
    is_open INTEGER NOT NULL DEFAULT 0,
    is_buy  INTEGER NOT NULL DEFAULT 0
);
-- Board 1 is owned and in use: consuming a single-use board puts board 1 back in use without
-- touching its ownership, so it must be owned from the start.
INSERT INTO gangplank_info (id, is_open, is_buy) VALUES
    (1, 1, 1),
    (2, 0, 0),
    (3, 0, 0),
    (4, 0, 0),
    (5, 0, 0),
    (6, 0, 0),
    (7, 0, 0),
    (8, 0, 0);

CREATE TABLE props_info (
    id      INTEGER PRIMARY KEY,
    is_open INTEGER NOT NULL DEFAULT 0,
    is_buy  INTEGER NOT NULL DEFAULT 0
);
-- No prop is owned at first; the props shop sells them.
INSERT INTO props_info (id, is_open, is_buy) VALUES
    (1, 0, 0),
    (2, 0, 0),
    (3, 0, 0),
    (4, 0, 0);

CREATE TABLE mission_lock (
    mission_id        INTEGER PRIMARY KEY,
    mission_lock      INTEGER NOT NULL DEFAULT 0,
    mission_star      INTEGER NOT NULL DEFAULT 0,
    mission_bestScore INTEGER NOT NULL DEFAULT 0,
    mission_reward    INTEGER NOT NULL DEFAULT 0
);
-- The first level of every world is open (nothing in the game opens it); the other levels
-- open by winning the one before, worlds 2 to 4 (rows 200, 300, 400) by challenge scores.
INSERT INTO mission_lock (mission_id, mission_lock, mission_star, mission_bestScore, mission_reward) VALUES
    (101, 1, 0, 0, 0),
    (102, 0, 0, 0, 0),
    (103, 0, 0, 0, 0),
    (104, 0, 0, 0, 0),
    (105, 0, 0, 0, 0),
    (106, 0, 0, 0, 0),
    (200, 0, 0, 0, 0),
    (201, 1, 0, 0, 0),
    (202, 0, 0, 0, 0),
    (203, 0, 0, 0, 0),
    (204, 0, 0, 0, 0),
    (205, 0, 0, 0, 0),
    (206, 0, 0, 0, 0),
    (300, 0, 0, 0, 0),
    (301, 1, 0, 0, 0),
    (302, 0, 0, 0, 0),
    (303, 0, 0, 0, 0),
    (304, 0, 0, 0, 0),
    (305, 0, 0, 0, 0),
    (306, 0, 0, 0, 0),
    (400, 0, 0, 0, 0),
    (401, 1, 0, 0, 0),
    (402, 0, 0, 0, 0),
    (403, 0, 0, 0, 0),
    (404, 0, 0, 0, 0),
    (405, 0, 0, 0, 0),
    (406, 0, 0, 0, 0);

CREATE TABLE numOfMission (
    mission_id  INTEGER PRIMARY KEY,
    mission_num INTEGER NOT NULL
);
INSERT INTO numOfMission (mission_id, mission_num) VALUES
    (1, 40),  -- level 101
    (2, 50),  -- level 102
    (3, 100),  -- level 103
    (4, 100),  -- level 104
    (5, 120),  -- level 105
    (6, 100),  -- level 106
    (7, 130),  -- level 201
    (8, 120),  -- level 202
    (9, 130),  -- level 203
    (10, 130),  -- level 204
    (11, 130),  -- level 205
    (12, 130),  -- level 206
    (13, 160),  -- level 301
    (14, 150),  -- level 302
    (15, 120),  -- level 303
    (16, 105),  -- level 304
    (17, 105),  -- level 305
    (18, 105),  -- level 306
    (19, 70),  -- level 401
    (20, 100),  -- level 402
    (21, 80),  -- level 403
    (22, 110),  -- level 404
    (23, 150),  -- level 405
    (24, 130);  -- level 406

COMMIT;
