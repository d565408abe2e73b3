#!/bin/bash
# Journey 10, an OFX statement of several accounts: two checking accounts
# and a savings account in one file, the question which one to import, its
# amounts and dates as the file writes them (a zone that would move the
# date, thousands grouped), the choice offered first the next time, and a
# year the registers cannot hold refused with its line.
. "$(dirname "$0")/../driver.sh" "$@"
start_shell

stmt() {  # account type transactions...
    local a=$1 t=$2
    shift 2
    printf '<STMTTRNRS><TRNUID>1<STATUS><CODE>0<SEVERITY>INFO</STATUS><STMTRS><CURDEF>USD\n'
    printf '<BANKACCTFROM><BANKID>121000248<ACCTID>%s<ACCTTYPE>%s</BANKACCTFROM>\n<BANKTRANLIST>\n' "$a" "$t"
    printf '%s\n' "$@"
    printf '</BANKTRANLIST></STMTRS></STMTTRNRS>\n'
}
trn() { printf '<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>%s<TRNAMT>%s<FITID>%s<NAME>%s</STMTTRN>' "$@"; }
{
    printf 'OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\nSECURITY:NONE\nENCODING:USASCII\nCHARSET:1252\n'
    printf 'COMPRESSION:NONE\nOLDFILEUID:NONE\nNEWFILEUID:NONE\n\n<OFX><BANKMSGSRSV1>\n'
    stmt 1001 CHECKING "$(trn '20260305230000[-5:EST]' '1,234.56' T1 'Salary')" \
        "$(trn '20260306080000[+10:AEST]' '-100.00' T2 'To savings')"
    stmt 1002 CHECKING "$(trn 20260307 -3.00 D1 'Other bank')"
    stmt 2001 SAVINGS "$(trn 20260306 100.00 T2 'From checking')"
    printf '</BANKMSGSRSV1></OFX>\n'
} > "$WORK/three.ofx"
sed 's/20260307/20750307/' "$WORK/three.ofx" > "$WORK/y2075.ofx"
start_program

import() {
    menu R
    wait_for ' Import Bank Statement'
    key I
    wait_for 'File name:'
    typ "$1"
    key Enter
}

step "a file of three accounts asks which one"
import three.ofx
wait_for ' Import Which Account? '
expect_now ' 1001                   CHECKING        2 entries '
expect_now ' 1002                   CHECKING        1 entries '
expect_now ' 2001                   SAVINGS         1 entries '
key Enter
wait_for 'What it becomes'
expect_now '2 transactions: 2 new, 0 matched'
expect_now ' 03/05/2026    1234.56'
expect_now ' 03/06/2026    -100.00'
key Enter
wait_for '2 entries added, 0 entries marked cleared.'
key Space
wait_for 'F2=Menu'
wait_status 'Checking Balance' 1134.56

step "the choice is offered first the next time"
import three.ofx
wait_for ' Import Which Account? '
key Enter
wait_for '0 new, 0 matched, 2 not imported'
key Escape
wait_for 'Nothing was imported.'
key Space
wait_for 'F2=Menu'

step "a year the registers cannot hold is refused with its line"
# The whole file, whichever account holds the row.
import y2075.ofx
wait_for ' Import Refused '
# A new set holds the 100 years from 50 years before this one; a statement
# takes the years 1970 to 2069 among them.
span="$(( $(date +%Y) - 50 > 1970 ? $(date +%Y) - 50 : 1970 ))-2069"
expect_now "Line $(grep -n 20750307 "$WORK/y2075.ofx" | cut -d: -f1): the year 2075 is outside $span"
key Space
wait_for 'F2=Menu'
wait_status 'Checking Balance' 1134.56

exit_program
check_files
echo "PASS ofx"
