# Reference for workload B (bench.ini, command Bench) on a list of local
# names without "\": such an entry has no folder part, so "$n" is the whole
# entry. Input: the trimmed names (trim.awk); stats names a file with one
# line "size date time zone" per name, as `stat -c '%s %y'` prints it.
BEGIN { i = 0 }
{
  if ((getline st < stats) <= 0) { print "stats ended early" > "/dev/stderr"; exit 1 }
  split(st, s, " ")
  size = s[1]
  mtime = substr(s[2], 1, 4) substr(s[2], 6, 2) substr(s[2], 9, 2) "-" \
          substr(s[3], 1, 2) substr(s[3], 4, 2) substr(s[3], 7, 2)
  name = $0
  if (index(name, "%")) gsub(/%/, "%%", name)
  # The extension follows the last "."; a "." that opens the entry starts none.
  ext = ""
  if (match(name, /\.[^.]*$/) && RSTART > 1) ext = tolower(substr(name, RSTART + 1))
  if (ext == "txt" || ext == "log") print "echo ext \"" name "\""
  if (tolower(name) ~ /^.*\/a.*$/) print "echo name \"" name "\""
  if (i >= 100 && i <= 50000) printf "echo idx %04d\n", i
  if (size + 0 >= 100) print "echo big \"" name "\""
  print "echo \"" name "\" " size " \"" mtime "\""
  i++
}
