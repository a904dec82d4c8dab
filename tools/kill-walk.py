#!/usr/bin/env python3
"""Kills the whole game on chosen disk operations and checks what the next start finds.

A profile is grown first (the built-in player through the front end: shops, chests, the daily
reward, revives, unlocks). Then, for each of write, pwrite64, fsync, fdatasync, ftruncate,
unlink and rename, the
game is run again on a copy of that profile under strace, which sends SIGKILL on the N-th call
(N = 1, 1 + step, ...); the game is started once more on what the kill left, and the two
files are read: the profile store (deciphered with the profile key) and the progress database.

Counted per kill: kills (the game died), corrupt (a file was set aside), reset (progress below
the grown profile, or the profile rewritten), free (an item newly owned while neither coins
nor jems went down since the kill before), lost (a chest or a day's reward newly marked taken
while neither coins nor jems went up), paid twice (a chest marked taken before is open again,
so it would pay again), stuck (a paying step still waiting after the start). All but kills
must be 0.

--full-disk K... runs the same game with only K kilobytes left on the data folder's file
system (a small tmpfs, which needs root; without it RLIMIT_FSIZE stands in, seen as EFBIG);
the state right after the run and after one more start are both checked.

Usage: tools/kill-walk.py --game build/vegetable [--kills 40] [--grow 200000] [--frames 60000]
"""
import argparse
import os
import resource
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile

KEY = "kwTest01"  # the profile key for these runs (8 printable characters)
SYSCALLS = ["write", "pwrite64", "fsync", "fdatasync", "ftruncate", "unlink", "rename"]


def rc4(key: bytes, data: bytes) -> bytes:
    s = list(range(256))
    j = 0
    for i in range(256):
        j = (j + s[i] + key[i % len(key)]) & 0xFF
        s[i], s[j] = s[j], s[i]
    i = j = 0
    out = bytearray()
    for b in data:
        i = (i + 1) & 0xFF
        j = (j + s[i]) & 0xFF
        s[i], s[j] = s[j], s[i]
        out.append(b ^ s[(s[i] + s[j]) & 0xFF])
    return bytes(out)


def profile_of(folder):
    """The deciphered counters and the plain keys of the profile store."""
    path = os.path.join(folder, "UserDefault.sqlite")
    values = {}
    try:
        db = sqlite3.connect(f"file:{path}?mode=ro", uri=True)
        for k, v in db.execute("select key, value from data"):
            values[k] = v
        db.close()
    except sqlite3.Error:
        return None

    def num(n):
        text = values.get(f"tarrowick{n}", "")
        try:
            plain = rc4(KEY.encode(), bytes.fromhex(text)).decode()
            return int(plain)
        except (ValueError, UnicodeDecodeError):
            return 0

    return {
        "coins": num(1),
        "jems": num(2),
        "chests": set(int(x) for x in values.get("chestsTaken", "").split(",") if x),
        "collected": values.get("dayByday", "0"),
        "paidDate": values.get("seriesPaid", ""),
        "intent": values.get("payIntent", ""),
    }


def database_of(folder):
    path = os.path.join(folder, "vegetable_db.db")
    try:
        db = sqlite3.connect(f"file:{path}?mode=ro", uri=True)
        missions = {
            r[0]: r[1:]
            for r in db.execute(
                "select mission_id, mission_lock, mission_star, mission_reward from mission_lock"
            )
        }
        owned = set()
        for table, tag in (("vegetables_info", "v"), ("props_info", "p"), ("gangplank_info", "g")):
            for (i,) in db.execute(f"select id from {table} where is_buy=1"):
                # Boards 2 to 5 are used up by a game: not something kept.
                if tag == "g" and 2 <= i <= 5:
                    continue
                owned.add(f"{tag}{i}")
        db.close()
        return {"missions": missions, "owned": owned}
    except sqlite3.Error:
        return None


def state_of(folder):
    return {"profile": profile_of(folder), "db": database_of(folder)}


def run(game, folder, frames, seed, start, extra=(), limit=None, env=None, args=()):
    cmd = list(extra) + [game, "--headless", "--no-render", "--start", start, "--seed", str(seed),
                         "--frames", str(frames), "--data-dir", folder] + list(args)
    if start == "logo":
        cmd.append("--autoplay")
    preexec = None
    if limit:
        def preexec():
            # Writes past the limit fail (EFBIG) instead of ending the game.
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))
    return subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                          env=env, preexec_fn=preexec, timeout=600)


def count_calls(game, folder, frames, seed, env):
    """How many times the run makes each of the system calls."""
    with tempfile.NamedTemporaryFile("r", suffix=".trace") as trace:
        run(game, folder, frames, seed, "logo",
            ["strace", "-f", "-c", "-o", trace.name, "-e", "trace=" + ",".join(SYSCALLS)], env=env)
        counts = {}
        for line in open(trace.name):
            parts = line.split()
            if parts and parts[-1] in SYSCALLS:
                counts[parts[-1]] = int(parts[3])
        return counts


def compare(tally, base, before, after, folder, log):
    if any(".corrupt" in f for f in os.listdir(folder)):
        tally["corrupt"] += 1
    p, d = after["profile"], after["db"]
    if p is None or d is None:
        tally["corrupt"] += 1
        return
    bp = base["profile"]
    profile_reset = (p["coins"], p["jems"]) == (100, 2) and (bp["coins"], bp["jems"]) != (100, 2)
    if profile_reset or "cannot serve the game" in log or "starting an empty one" in log:
        tally["reset"] += 1
    bm = base["db"]["missions"]
    if any(d["missions"].get(m, (0, 0, 0))[0] < bm[m][0] or
           d["missions"].get(m, (0, 0, 0))[1] < bm[m][1] for m in bm):
        tally["reset"] += 1
    if p["intent"]:
        tally["stuck"] += 1
    pb, db_ = before["profile"], before["db"]
    dc, dj = p["coins"] - pb["coins"], p["jems"] - pb["jems"]
    if d["owned"] - db_["owned"] and dc >= 0 and dj >= 0:
        tally["free"] += 1
    newly = [m for m, r in d["missions"].items() if r[2] == 1 and db_["missions"].get(m, (0, 0, 0))[2] != 1]
    day_taken = p["collected"] != pb["collected"] or p["paidDate"] != pb["paidDate"]
    if (newly or day_taken) and dc <= 0 and dj <= 0:
        tally["lost"] += 1
    reopened = [m for m, r in db_["missions"].items() if r[2] == 1 and d["missions"].get(m, (0, 0, 0))[2] != 1]
    if reopened:
        tally["paid twice"] += 1


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawTextHelpFormatter)
    ap.add_argument("--game", required=True)
    ap.add_argument("--grow", type=int, default=200000, help="frames that grow the profile")
    ap.add_argument("--frames", type=int, default=60000, help="frames of each killed run")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--kills", type=int, default=40, help="kill points per system call")
    ap.add_argument("--full-disk", type=int, nargs="*", default=[],
                    help="also run with only these many kilobytes left on the data folder")
    ap.add_argument("--no-walk", action="store_true", help="only the full-disk runs")
    a = ap.parse_args()
    env = dict(os.environ, VEGETABLE_PROFILE_KEY=KEY)
    work = tempfile.mkdtemp(prefix="veg-kill-walk-")
    grown = os.path.join(work, "grown")
    os.mkdir(grown)
    run(a.game, grown, a.grow, a.seed, "logo", env=env)
    base = state_of(grown)
    if base["profile"] is None or base["db"] is None:
        sys.exit("the grown profile cannot be read")
    counts = {}
    if not a.no_walk:
        probe = os.path.join(work, "probe")
        shutil.copytree(grown, probe)
        counts = count_calls(a.game, probe, a.frames, a.seed, env)
    rows = []
    total = {k: 0 for k in ("runs", "kills", "lost", "reset", "corrupt", "free", "paid twice", "stuck")}
    for call in [] if a.no_walk else SYSCALLS:
        n_calls = counts.get(call, 0)
        if n_calls == 0:
            continue
        step = max(1, n_calls // a.kills)
        tally = {k: 0 for k in total}
        before = base
        for n in range(1, n_calls + 1, step):
            folder = os.path.join(work, f"{call}-{n}")
            shutil.copytree(grown, folder)
            r = run(a.game, folder, a.frames, a.seed, "logo",
                    ["strace", "-f", "-o", "/dev/null", "-e",
                     f"inject={call}:signal=KILL:when={n}"], env=env)
            tally["runs"] += 1
            if r.returncode != 0:
                tally["kills"] += 1
            again = run(a.game, folder, 2, a.seed, "menu", env=env, args=["--verbose"])
            after = state_of(folder)
            compare(tally, base, before, after, folder, again.stderr)
            if after["profile"] is not None and after["db"] is not None:
                before = after
            shutil.rmtree(folder)
        rows.append((call, n_calls, step, tally))
        for k in total:
            total[k] += tally[k]
    # Full disks: the grown profile on a file system with only so many kilobytes left.
    used = sum(os.path.getsize(os.path.join(grown, f)) for f in os.listdir(grown))
    for spare in a.full_disk:
        tally = {k: 0 for k in total}
        mnt = os.path.join(work, f"full-{spare}")
        os.mkdir(mnt)
        size_kb = (used + 1023) // 1024 + spare
        mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={size_kb}k", "tmpfs", mnt],
                                 capture_output=True).returncode == 0
        folder = os.path.join(mnt, "data")
        shutil.copytree(grown, folder)
        limit = None if mounted else (used + spare * 1024)
        r = run(a.game, folder, a.frames, a.seed, "logo", limit=limit, env=env)
        tally["runs"] += 1
        if r.returncode != 0:
            tally["kills"] += 1
        refused = "full" in r.stderr or "too large" in r.stderr
        after_run = state_of(folder)
        again = run(a.game, folder, 2, a.seed, "menu", env=env, args=["--verbose"])
        compare(tally, base, base, state_of(folder), folder, again.stderr)
        if after_run["profile"] is not None:
            compare(tally, base, base, after_run, folder, "")
        rows.append((f"full disk +{spare} KB" + ("" if refused else " (no refusal)"), 1, 1, tally))
        for k in total:
            total[k] += tally[k]
        shutil.rmtree(folder, ignore_errors=True)
        if mounted:
            subprocess.run(["umount", mnt])
    keys = list(total)
    print("%-18s %8s %5s " % ("placed on", "calls", "step") + " ".join("%10s" % k for k in keys))
    for call, n, step, t in rows:
        print("%-18s %8d %5d " % (call, n, step) + " ".join("%10d" % t[k] for k in keys))
    print("%-18s %8s %5s " % ("total", "", "") + " ".join("%10d" % total[k] for k in keys))
    shutil.rmtree(work)
    bad = sum(total[k] for k in keys if k not in ("runs", "kills"))
    sys.exit(1 if bad else 0)


if __name__ == "__main__":
    main()
