# Sourced by the import and delay slot checks: the delay slots of a Windows
# program, read from its link map (PROGRAM.map). A slot is a .idata$5 piece
# of one of our delay libraries' function members, followed by the line
# naming it ("__imp_Name", on i686 "_imp__Name@bytes").
#   delay_slots PROGRAM   prints "ADDRESS SIZE SYMBOL" for each
delay_slots() {
  awk '/^ \.idata\$5/ && /_delay\.a\(.*_s[0-9]+\.o\)/ { address = $2; size = $3;
         if (getline > 0) print address, size, $2 }' "$1.map"
}
