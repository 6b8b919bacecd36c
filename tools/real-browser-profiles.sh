#!/usr/bin/env bash
# Real profiles of the desktop's browsers, made by the browsers themselves,
# to check the browser fixtures and cleaners against. Not part of `make
# test`: it installs Firefox ESR and Chromium from Debian's archive and runs
# them (headless, in a world of their own; nothing of the person's home is
# read or written).
#
#   tools/real-browser-profiles.sh make <world>
#       installs the browsers (apt) when missing and makes a home in
#       <world>/home (XDG_CONFIG_HOME <world>/config, XDG_CACHE_HOME
#       <world>/cache) with a Firefox profile, made the way a fresh Firefox
#       makes one (-CreateProfile, then a run), and a Chromium default
#       profile in <world>/config/google-chrome, where the program looks for
#       Google Chrome's. Each browser visits two pages of a small local web
#       server on 127.0.0.1, reached as www.example.com (each page sets a
#       cookie), and Firefox downloads a file from it; each run quits by
#       itself. Then writes <world>/schemas/<db>.sql for each database: its
#       PRAGMA user_version, journal mode and page size, `.schema`, and the
#       `meta` table where there is one.
#   tools/real-browser-profiles.sh start <world>
#       starts both browsers on the profiles again (headless, one page) and
#       says whether each started, ran and quit without an error.
#   tools/real-browser-profiles.sh check <world>
#       PRAGMA integrity_check and foreign_key_check of every database, and
#       what is left of the history (rows of the tables it hangs on).
#
# Needs root or sudo for the installation, python3 for the web server.
set -euo pipefail

packages=(firefox-esr chromium sqlite3)

die() { echo "real-browser-profiles: $*" >&2; exit 1; }

install_browsers() {
  local missing=()
  local p
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null 2>&1 || die "missing ${missing[*]}; as root run: apt-get install -y ${missing[*]}"
    sudo=(sudo)
  fi
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

[ $# -eq 2 ] || die "usage: $0 make|start|check <world>"
mode=$1
world=$(realpath -m "$2")
home=$world/home
export HOME=$home XDG_CONFIG_HOME=$world/config XDG_CACHE_HOME=$world/cache XDG_DATA_HOME=$world/data
export XDG_RUNTIME_DIR=$world/runtime
# No session bus, no display: the browsers find nothing of the person's.
unset DBUS_SESSION_BUS_ADDRESS DISPLAY WAYLAND_DISPLAY MOZ_ENABLE_WAYLAND
export MOZ_HEADLESS=1 MOZ_CRASHREPORTER_DISABLE=1
chrome_data=$XDG_CONFIG_HOME/google-chrome
chromium_flags=(--headless --no-sandbox --disable-gpu --no-first-run --disable-background-networking
  --disable-component-update --disable-sync --user-data-dir="$chrome_data"
  "--host-resolver-rules=MAP *.example 127.0.0.1, MAP *.example.com 127.0.0.1")

firefox_profile() {
  local ini
  for ini in "$home/.mozilla/firefox/profiles.ini" "$XDG_CONFIG_HOME/mozilla/firefox/profiles.ini"; do
    if [ -f "$ini" ]; then
      local path
      path=$(awk -F= '$1 == "Path" { print $2; exit }' "$ini")
      case $path in
        /*) echo "$path" ;;
        *) echo "$(dirname "$ini")/$path" ;;
      esac
      return 0
    fi
  done
  return 1
}

# A web server on 127.0.0.1 with the pages the browsers visit, until the
# script ends. The browsers reach it as www.example.com and shop.example.
port=
server_pid=
start_server() {
  local site=$world/site
  mkdir -p "$site"
  cat >"$site/index.html" <<'EOF'
<!doctype html><title>Example home</title>
<script>document.cookie = "SID=home1; max-age=86400; path=/";</script>
<form action="/search" method="get"><input name="q" id="q" value="example search"></form>
<a href="/page2.html">next</a>
EOF
  cat >"$site/page2.html" <<'EOF'
<!doctype html><title>Example story</title>
<script>document.cookie = "PREF=story2; max-age=86400; path=/";</script>
<p>A story.</p>
EOF
  printf 'example download\n' >"$site/report.txt"
  command -v python3 >/dev/null 2>&1 || die "python3 is needed for the local web server"
  port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  python3 - "$site" "$port" >"$world/server.log" 2>&1 <<'EOF' &
import http.server, sys, functools
site, port = sys.argv[1], int(sys.argv[2])
class Handler(http.server.SimpleHTTPRequestHandler):
    def end_headers(self):
        if self.path.endswith(".txt"):
            self.send_header("Content-Disposition", "attachment; filename=report.txt")
        super().end_headers()
http.server.ThreadingHTTPServer(("127.0.0.1", port), functools.partial(Handler, directory=site)).serve_forever()
EOF
  server_pid=$!
  trap 'kill "$server_pid" 2>/dev/null || true' EXIT
  local i
  for i in $(seq 50); do
    python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/')" 2>/dev/null && return 0
    sleep 0.1
  done
  die "the local web server did not start"
}

# Runs a browser with a time limit; its exit status.
run_limited() {
  local seconds=$1
  shift
  timeout --kill-after=10 "$seconds" "$@" >>"$world/browsers.log" 2>&1
}

firefox_prefs() {
  local profile=$1
  # Every name resolves to the local server; downloads go to a folder of
  # the world without asking; nothing is fetched from elsewhere.
  cat >"$profile/user.js" <<EOF
user_pref("network.dns.forceResolve", "127.0.0.1");
user_pref("browser.download.folderList", 2);
user_pref("browser.download.dir", "$world/downloads");
user_pref("browser.download.useDownloadDir", true);
user_pref("browser.download.always_ask_before_handling_new_types", false);
user_pref("browser.helperApps.neverAsk.saveToDisk", "text/plain");
user_pref("app.update.enabled", false);
user_pref("browser.safebrowsing.update.enabled", false);
user_pref("datareporting.policy.dataSubmissionEnabled", false);
user_pref("toolkit.telemetry.enabled", false);
user_pref("browser.shell.checkDefaultBrowser", false);
EOF
}

dump_schemas() {
  local out=$world/schemas
  mkdir -p "$out"
  local profile
  profile=$(firefox_profile) || die "no Firefox profile in $world"
  local db
  for db in "$profile"/*.sqlite "$chrome_data/Default/History" "$chrome_data/Default/Cookies" \
    "$chrome_data/Default/Web Data" "$chrome_data/Default/Top Sites" "$chrome_data/Default/Login Data"; do
    # A browser that keeps a file elsewhere now is worth knowing about: the
    # fixtures follow where the browsers keep their files.
    if [ ! -f "$db" ]; then
      echo "not made by the browser: $db" >&2
      continue
    fi
    local name
    name=$(basename "$db")
    case $db in "$chrome_data"/*) name="chrome-$name" ;; *) name="firefox-$name" ;; esac
    {
      echo "-- $db"
      echo "PRAGMA user_version = $(sqlite3 -readonly "$db" 'PRAGMA user_version')";
      echo "-- journal_mode $(sqlite3 -readonly "$db" 'PRAGMA journal_mode')"
      echo "-- page_size $(sqlite3 -readonly "$db" 'PRAGMA page_size')"
      sqlite3 -readonly "$db" '.schema'
      echo "-- meta:"
      sqlite3 -readonly "$db" "SELECT key, value FROM meta" 2>/dev/null || true
    } >"$out/${name// /_}.sql"
  done
  echo "schemas in $out"
}

check_databases() {
  local profile
  profile=$(firefox_profile) || die "no Firefox profile in $world"
  local db status=0
  for db in "$profile"/*.sqlite "$chrome_data/Default/History" "$chrome_data/Default/Cookies" \
    "$chrome_data/Default/Web Data" "$chrome_data/Default/Top Sites"; do
    [ -f "$db" ] || continue
    local integrity fk
    integrity=$(sqlite3 -readonly "$db" 'PRAGMA integrity_check')
    fk=$(sqlite3 -readonly "$db" 'PRAGMA foreign_key_check')
    echo "$db: integrity $integrity; foreign_key_check ${fk:-empty}"
    [ "$integrity" = ok ] && [ -z "$fk" ] || status=1
  done
  local places=$profile/places.sqlite
  local table
  for table in moz_places moz_historyvisits moz_bookmarks moz_annos moz_origins moz_places_metadata \
    moz_places_metadata_search_queries moz_places_extra moz_historyvisits_extra moz_inputhistory; do
    echo "places $table: $(sqlite3 -readonly "$places" "SELECT count(*) FROM $table" 2>&1)"
  done
  echo "places urls: $(sqlite3 -readonly "$places" "SELECT group_concat(url, ' ') FROM moz_places")"
  echo "cookies: $(sqlite3 -readonly "$profile/cookies.sqlite" "SELECT group_concat(host || ' ' || name, ', ') FROM moz_cookies")"
  local history=$chrome_data/Default/History
  for table in urls visits visited_links content_annotations context_annotations clusters clusters_and_visits \
    downloads keyword_search_terms segments; do
    echo "History $table: $(sqlite3 -readonly "$history" "SELECT count(*) FROM $table" 2>&1)"
  done
  echo "Top Sites: $(sqlite3 -readonly "$chrome_data/Default/Top Sites" "SELECT group_concat(url, ' ') FROM top_sites" 2>&1)"
  echo "Chrome cookies: $(sqlite3 -readonly "$chrome_data/Default/Cookies" "SELECT group_concat(host_key || ' ' || name, ', ') FROM cookies")"
  return $status
}

case $mode in
  make)
    install_browsers
    [ -e "$world" ] && [ -n "$(ls -A "$world" 2>/dev/null)" ] && die "$world is not empty"
    mkdir -p "$home" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME" "$world/downloads"
    mkdir -m 0700 -p "$XDG_RUNTIME_DIR"
    start_server
    site="http://www.example.com:$port"
    # A fresh Firefox: no ~/.mozilla, so it keeps its profiles where it
    # keeps them today.
    run_limited 120 firefox-esr --headless -CreateProfile fendrel || die "Firefox could not make a profile"
    profile=$(firefox_profile) || die "Firefox made no profile that profiles.ini names"
    echo "Firefox profile: $profile"
    firefox_prefs "$profile"
    run_limited 120 firefox-esr --headless --profile "$profile" --screenshot "$world/firefox.png" "$site/" || true
    run_limited 120 firefox-esr --headless --profile "$profile" --screenshot "$world/firefox2.png" "$site/page2.html" || true
    run_limited 60 firefox-esr --headless --profile "$profile" --screenshot "$world/firefox3.png" "$site/report.txt" || true
    mkdir -p "$chrome_data"
    run_limited 120 chromium "${chromium_flags[@]}" --dump-dom "$site/" >/dev/null || true
    run_limited 120 chromium "${chromium_flags[@]}" --dump-dom "$site/page2.html" >/dev/null || true
    dump_schemas
    ;;
  start)
    install_browsers
    start_server
    profile=$(firefox_profile) || die "no Firefox profile in $world"
    status=0
    if run_limited 120 firefox-esr --headless --profile "$profile" --screenshot "$world/after.png" \
      "http://www.example.com:$port/page2.html"; then
      echo "Firefox: started, showed a page and quit"
    else
      echo "Firefox: ended with status $?"; status=1
    fi
    if run_limited 120 chromium "${chromium_flags[@]}" --dump-dom "http://www.example.com:$port/page2.html" >/dev/null; then
      echo "Chromium: started, showed a page and quit"
    else
      echo "Chromium: ended with status $?"; status=1
    fi
    exit $status
    ;;
  check)
    check_databases
    ;;
  *)
    die "usage: $0 make|start|check <world>"
    ;;
esac
