#!/usr/bin/env bash
# Signs a Windows program with Authenticode (SHA-256) with the maintainer's certificate, for
# make-packages.sh (the program, the uninstaller and the installer). The certificate comes from the environment:
#   VORELA_SIGN_PKCS12          the code-signing certificate with its private key, a PKCS#12 file
#                               (.pfx, .p12)
#   VORELA_SIGN_PASSWORD_FILE   a file holding its password (the first line): the password is
#                               handed on as this file's name, never on a command line or in a log
#   VORELA_SIGN_TIMESTAMP_URL   an RFC 3161 timestamp server, optional
#   SOURCE_DATE_EPOCH           without a timestamp server, the signing time written into the
#                               signature: the release's time, so that the same certificate signs
#                               the same program into the same bytes
#
# Usage: sign.sh --check          checks the certificate: it opens with the password, is valid
#                                 now and is made for code signing; prints its subject
#        sign.sh FILE [NAME]      signs FILE in place; NAME is the description Windows shows
#                                 (the program's name by default)
# A failure stops with a message and a non-zero status, and leaves FILE as it was.
set -euo pipefail

fail() {
    echo "sign: $*" >&2
    exit 1
}

pkcs12="${VORELA_SIGN_PKCS12:-}"
password_file="${VORELA_SIGN_PASSWORD_FILE:-}"
timestamp="${VORELA_SIGN_TIMESTAMP_URL:-}"
[ -n "$pkcs12" ] || fail "no certificate: VORELA_SIGN_PKCS12 is not set"
[ -f "$pkcs12" ] && [ -r "$pkcs12" ] || fail "cannot read the certificate VORELA_SIGN_PKCS12=$pkcs12"
[ -n "$password_file" ] ||
    fail "VORELA_SIGN_PASSWORD_FILE is not set: name the file that holds the certificate's password"
[ -f "$password_file" ] && [ -r "$password_file" ] ||
    fail "cannot read the password file VORELA_SIGN_PASSWORD_FILE=$password_file"
case "$timestamp" in
'' | http://* | https://*) ;;
*) fail "the timestamp server is not an http:// or https:// address: VORELA_SIGN_TIMESTAMP_URL=$timestamp" ;;
esac

check() {
    local work cert
    work="$(mktemp -d)"
    # The certificate only, without its key: nothing secret is written.
    cert="$work/cert.pem"
    # -clcerts: the certificate that goes with the private key, not those of its chain. A file
    # exported by an older Windows is encrypted with algorithms OpenSSL 3 keeps in its legacy
    # provider.
    if ! openssl pkcs12 -in "$pkcs12" -passin "file:$password_file" -nokeys -clcerts \
        -out "$cert" 2>/dev/null &&
        ! openssl pkcs12 -legacy -in "$pkcs12" -passin "file:$password_file" -nokeys -clcerts \
            -out "$cert" 2>/dev/null; then
        rm -rf "$work"
        fail "cannot open the certificate $pkcs12 with the password in $password_file:" \
            "a wrong password, or not a PKCS#12 file"
    fi
    if ! grep -q "BEGIN CERTIFICATE" "$cert"; then
        rm -rf "$work"
        fail "$pkcs12 holds no certificate with its private key"
    fi
    local subject not_before not_after usage
    subject="$(openssl x509 -in "$cert" -noout -subject -nameopt utf8,sep_comma_plus_space)"
    subject="${subject#subject=}"
    not_before="$(openssl x509 -in "$cert" -noout -startdate)"
    not_after="$(openssl x509 -in "$cert" -noout -enddate)"
    usage="$(openssl x509 -in "$cert" -noout -ext extendedKeyUsage 2>/dev/null || true)"
    local expired=0 early=0
    openssl x509 -in "$cert" -noout -checkend 0 >/dev/null || expired=1
    [ "$(date -d "${not_before#notBefore=}" +%s)" -le "$(date +%s)" ] || early=1
    rm -rf "$work"
    [ "$expired" -eq 0 ] || fail "the certificate of '$subject' has expired: ${not_after#notAfter=}"
    [ "$early" -eq 0 ] || fail "the certificate of '$subject' is not valid yet: ${not_before#notBefore=}"
    # Windows takes a certificate without this usage for other purposes (a server's, an e-mail
    # one), not for signing programs.
    grep -q "Code Signing" <<<"$usage" ||
        fail "the certificate of '$subject' is not a code-signing certificate:" \
            "its extended key usage has no codeSigning"
    echo "sign: certificate of '$subject', valid until ${not_after#notAfter=}"
}

if [ "${1:-}" = --check ]; then
    [ $# -eq 1 ] || fail "usage: $0 --check | FILE [NAME]"
    check
    exit 0
fi
[ $# -ge 1 ] && [ $# -le 2 ] || fail "usage: $0 --check | FILE [NAME]"
file="$1" name="${2:-Vorela}"
[ -f "$file" ] || fail "no file to sign: $file"

options=(-pkcs12 "$pkcs12" -readpass "$password_file" -h sha256 -n "$name")
if [ -n "$timestamp" ]; then
    options+=(-ts "$timestamp")
else
    [ -n "${SOURCE_DATE_EPOCH:-}" ] || fail "SOURCE_DATE_EPOCH is not set: the signing time"
    options+=(-time "$SOURCE_DATE_EPOCH")
fi
# The signed copy is written beside the file and takes its name when complete.
signed="$file.signed"
rm -f "$signed"
if ! log="$(osslsigncode sign "${options[@]}" -in "$file" -out "$signed" 2>&1)"; then
    rm -f "$signed"
    printf '%s\n' "$log" >&2
    fail "signing $file failed"
fi
mv -f "$signed" "$file"
echo "sign: signed ${file##*/} as '$name'${timestamp:+, timestamped by $timestamp}"
