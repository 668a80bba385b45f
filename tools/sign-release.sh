#!/usr/bin/env bash
# The signed release: a copy of the shipped i686 launcher.exe signed with Authenticode (SHA-256)
# by osslsigncode, and the disc image made from it as the build's disc-image target makes the
# unsigned one (tools/disc-image.sh, from the build's staged disc folder with the signed program
# in it). The unsigned build is left as it is.
#
#   tools/sign-release.sh --cert CHAIN.pem
#                         (--key KEY.pem | --pkcs12 FILE.p12 | --pkcs11-module LIB.so --key 'pkcs11:URI')
#                         [--timestamp URL] [--out DIR] [--password-file FILE]
#
#   --cert CHAIN.pem       the code-signing certificate first, then the chain up to its root, in PEM
#   --key KEY.pem          its private key, in a PEM file (encrypted or not)
#   --pkcs12 FILE.p12      a PKCS#12 file with the key and the certificate; the program then carries
#                          the certificates of that file, whose own one must be the first of CHAIN.pem
#   --pkcs11-module LIB.so --key 'pkcs11:URI'
#                          the key on a token or in an HSM, through its PKCS#11 module (OpenSSL's
#                          PKCS#11 engine, libengine-pkcs11-openssl, loads it)
#   --timestamp URL        an RFC 3161 timestamp from that server (needs the network; the output
#                          then differs from run to run)
#   --out DIR              where launcher.exe and zelko97.iso go (default build/i686/release)
#   --password-file FILE   the key's passphrase, the PKCS#12 password or the token's PIN: the first
#                          line of FILE; else the environment's SIGN_PASSWORD; else none
#
# The secret reaches OpenSSL and osslsigncode through pipes (/dev/fd), never on a command line,
# and is neither printed nor written to a file. Without --timestamp the signing time is the
# build's time stamp (SOURCE_DATE_EPOCH, as the disc's dates), so the same certificate and RSA key
# give the same bytes. Before signing it refuses, naming the fault and writing nothing in DIR: a
# wrong password or PIN, a key that does not belong to the certificate, a certificate that has
# expired or lacks the code-signing extended key usage. It warns when the certificate's
# organisation is not the CompanyName of the program's version resource, the name that Windows
# shows as the publisher. Everything is made in a private temporary folder and moved into DIR last.
set -euo pipefail
# The environment's secret is taken first, and leaves the environment before any program starts.
env_password=${SIGN_PASSWORD-} env_password_set=${SIGN_PASSWORD+set}
unset SIGN_PASSWORD
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=$source_dir/build/i686
me=sign-release

fail() { echo "$me: $*" >&2; exit 1; }
usage() {
  echo "$me: $*" >&2
  echo "usage: tools/sign-release.sh --cert CHAIN.pem (--key KEY.pem | --pkcs12 FILE.p12 |" \
       "--pkcs11-module LIB.so --key 'pkcs11:URI') [--timestamp URL] [--out DIR] [--password-file FILE]" >&2
  exit 2
}
absolute() { case $1 in /*) echo "$1" ;; *) echo "$PWD/$1" ;; esac; }

cert="" key="" pkcs12="" module="" timestamp="" out="" password_file=""
given=" "
while [ $# -gt 0 ]; do
  case $1 in
    --cert|--key|--pkcs12|--pkcs11-module|--timestamp|--out|--password-file)
      if [ $# -lt 2 ] || [ -z "$2" ]; then usage "$1 needs a value"; fi
      case $given in *" $1 "*) usage "$1 is given twice" ;; esac
      given+="$1 "
      case $1 in
        --cert) cert=$(absolute "$2") ;;
        --key) case $2 in pkcs11:*) key=$2 ;; *) key=$(absolute "$2") ;; esac ;;
        --pkcs12) pkcs12=$(absolute "$2") ;;
        --pkcs11-module) module=$(absolute "$2") ;;
        --timestamp) timestamp=$2 ;;
        --out) out=$(absolute "$2") ;;
        --password-file) password_file=$(absolute "$2") ;;
      esac
      shift 2 ;;
    *) usage "unknown argument '$1'" ;;
  esac
done

[ -n "$cert" ] || usage "--cert CHAIN.pem is needed: the code-signing certificate and its chain"
if [ -n "$pkcs12" ] && [ -n "$key" ]; then usage "give the key one way: --key or --pkcs12, not both"; fi
if [ -z "$pkcs12" ] && [ -z "$key" ]; then usage "the key is needed: --key KEY.pem, --pkcs12 FILE.p12 or --pkcs11-module LIB.so --key 'pkcs11:URI'"; fi
case $key in
  pkcs11:*) [ -n "$module" ] || usage "a key on a token ($key) needs --pkcs11-module LIB.so"; kind=token ;;
  "") kind=pkcs12 ;;
  *) kind=pem ;;
esac
if [ -n "$module" ] && [ $kind != token ]; then usage "--pkcs11-module goes with --key 'pkcs11:URI'"; fi
key_file=""
if [ $kind = pem ]; then key_file=$key; fi
for file in "$cert" "$key_file" "$pkcs12" "$module" "$password_file"; do
  if [ -n "$file" ] && { [ ! -f "$file" ] || [ ! -r "$file" ]; }; then fail "cannot read $file"; fi
done
out=${out:-$build/release}

# The secret, held in this shell only: the password file's first line, else SIGN_PASSWORD.
password=""
if [ -n "$password_file" ]; then
  if [ -n "$env_password_set" ]; then
    usage "the password comes from SIGN_PASSWORD or --password-file, not both"
  fi
  IFS= read -r password < "$password_file" || true
  password=${password%$'\r'}
else
  password=$env_password
fi
env_password=""
# secret: the secret on standard output, read through a pipe as <(secret) by the program that
# needs it (printf is the shell's own: no process is started with it as an argument).
secret() { printf '%s\n' "$password"; }

for tool in openssl osslsigncode xorriso cmake; do
  command -v $tool >/dev/null || fail "$tool is missing: install it with tools/install-deps.sh"
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# --- the certificate: the first of CHAIN.pem -----------------------------------------------------
openssl x509 -in "$cert" -noout 2>/dev/null || fail "$cert holds no certificate in PEM form"
if ! openssl x509 -in "$cert" -noout -checkend 0 >/dev/null; then
  fail "the certificate has expired ($(openssl x509 -in "$cert" -noout -enddate)): $cert"
fi
if ! openssl x509 -in "$cert" -noout -ext extendedKeyUsage 2>/dev/null | grep -q 'Code Signing'; then
  fail "the certificate lacks the code-signing extended key usage (extendedKeyUsage codeSigning): $cert"
fi
# The publisher's name that Windows shows is the certificate's organisation (O=); the program's
# version resource names its company.
company=$(sed -n 's/^ *VALUE "CompanyName", "\(.*\)\\0" *$/\1/p' "$source_dir/resources/launcher.rc")
product=$(sed -n 's/^ *VALUE "ProductName", "\(.*\)\\0" *$/\1/p' "$source_dir/resources/launcher.rc")
organisation=$(openssl x509 -in "$cert" -noout -subject -nameopt multiline,utf8,-esc_msb |
               sed -n 's/^ *organizationName *= //p' | head -n 1)
if [ "$organisation" != "$company" ]; then
  echo "$me: warning: the certificate's organisation is '${organisation:-(none)}', but the program's" \
       "version resource names '$company': Windows shows the certificate's as the publisher" >&2
fi

# --- the key: read with the secret; its public key must be the certificate's ---------------------
engine_conf=$work/openssl-pkcs11.cnf
if [ $kind = token ]; then
  cat > "$engine_conf" <<CONF
openssl_conf = openssl_init
[openssl_init]
engines = engine_section
[engine_section]
pkcs11 = pkcs11_section
[pkcs11_section]
engine_id = pkcs11
MODULE_PATH = $module
CONF
fi
key_error=$work/key-error.txt
key_public=""
case $kind in
  pem)
    key_public=$(openssl pkey -in "$key" -passin file:<(secret) -pubout 2>"$key_error") || {
      if grep -q ENCRYPTED "$key"; then fail "wrong passphrase for the key $key"; fi
      fail "$key is not a private key that OpenSSL reads"
    } ;;
  pkcs12)
    # The legacy provider reads the older ciphers (RC2, 3DES) of PKCS#12 files that many tools export.
    key_public=$(openssl pkey -provider default -provider legacy -in "$pkcs12" -passin file:<(secret) -pubout \
                 2>"$key_error") || {
      if grep -qi 'mac\|password' "$key_error"; then fail "wrong password for the PKCS#12 file $pkcs12"; fi
      fail "$pkcs12 is not a PKCS#12 file with a private key"
    }
    holds=$(openssl pkcs12 -provider default -provider legacy -in "$pkcs12" -passin file:<(secret) -nokeys \
            -clcerts 2>/dev/null | openssl x509 -noout -fingerprint -sha256 2>/dev/null) || true
    if [ "$holds" != "$(openssl x509 -in "$cert" -noout -fingerprint -sha256)" ]; then
      fail "the PKCS#12 file $pkcs12 holds another certificate than the first of $cert"
    fi ;;
  token)
    key_public=$(OPENSSL_CONF=$engine_conf openssl pkey -engine pkcs11 -inform engine -in "$key" \
                 -passin file:<(secret) -pubout 2>"$key_error") || {
      if grep -qi 'login failed\|pin incorrect\|pin_incorrect\|pin len' "$key_error"; then
        fail "the token refused the PIN (key $key, module $module)"
      fi
      if grep -qi 'unable to load module\|unable to load pkcs#11 module' "$key_error"; then
        fail "the PKCS#11 module cannot be loaded: $module"
      fi
      if grep -qi 'invalid engine' "$key_error"; then
        fail "OpenSSL has no PKCS#11 engine (libengine-pkcs11-openssl: tools/install-deps.sh installs it)"
      fi
      fail "no private key at $key on the token of $module"
    } ;;
esac
if [ "$key_public" != "$(openssl x509 -in "$cert" -noout -pubkey)" ]; then
  fail "the key does not belong to the certificate: their public keys differ (the certificate: the first of $cert)"
fi

# --- the program, built if needed, and its disc folder -------------------------------------------
build_log=$work/build.log
{ [ -f "$build/build.ninja" ] || (cd "$source_dir" && cmake --preset i686); cmake --build "$build" --target disc; } \
  >"$build_log" 2>&1 || { tail -n 20 "$build_log" >&2; fail "the i686 build failed (above: its last lines)"; }
epoch=$(head -n 1 "$build/source-date-epoch.txt")

# --- signing --------------------------------------------------------------------------------------
case $kind in
  pem) credentials=(-certs "$cert" -key "$key") ;;
  pkcs12) credentials=(-pkcs12 "$pkcs12") ;;
  token) credentials=(-pkcs11module "$module" -certs "$cert" -key "$key") ;;
esac
if [ -n "$timestamp" ]; then when=(-ts "$timestamp"); else when=(-time "$epoch"); fi
cp "$build/launcher.exe" "$work/unsigned.exe"
osslsigncode sign "${credentials[@]}" -readpass <(secret) -h sha256 -n "$product" "${when[@]}" \
  -in "$work/unsigned.exe" -out "$work/launcher.exe" >"$work/sign.log" 2>&1 || {
  grep -v '^$' "$work/sign.log" | tail -n 5 >&2
  fail "osslsigncode could not sign the program (above: what it said)"
}

# --- the disc: the build's staged folder with the signed program ---------------------------------
cp -R "$build/disc" "$work/disc"
cp "$work/launcher.exe" "$work/disc/launcher.exe"
bash "$source_dir/tools/disc-image.sh" "$work/disc" "$work/zelko97.iso" "$epoch" 2>"$work/disc.log" || {
  cat "$work/disc.log" >&2
  fail "the disc image could not be written"
}

mkdir -p "$out"
mv -f "$work/launcher.exe" "$out/launcher.exe"
mv -f "$work/zelko97.iso" "$out/zelko97.iso"
if [ -n "$timestamp" ]; then
  echo "Signed, timestamped by $timestamp (not reproducible):"
else
  echo "Signed at the build's time stamp $(date -u -d "@$epoch" '+%Y-%m-%d %H:%M:%S UTC') (reproducible):"
fi
for file in launcher.exe zelko97.iso; do
  echo "  $out/$file  $(stat -c %s "$out/$file") bytes  sha256 $(sha256sum "$out/$file" | cut -d' ' -f1)"
done
