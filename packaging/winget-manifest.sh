#!/usr/bin/env bash
# Writes the winget manifest of a release's installer: the three files of winget's format 1.12.0
# (version, installer, default locale pt-BR), in the folders the community repository of winget
# manifests keeps them in: OUTDIR/manifests/<first letter>/<publisher>/Vorela/<version>/.
# Usage: winget-manifest.sh INSTALLER VERSION PUBLISHER URL OUTDIR   (make-packages.sh calls it)
#   URL   the https address of the folder the release files are published in; the installer's
#         address is URL/<installer's file name>
# Environment (optional):
#   VORELA_WINGET_ID   the package's identifier, Publisher.Package; by default the publisher
#                      without spaces and the characters winget does not allow, then ".Vorela"
#   VORELA_LICENSE     the licence as the manifest names it; by default "Proprietária", as the
#                      repository grants no licence and the installer says "Copyright PUBLISHER"
#   SOURCE_DATE_EPOCH  the release's time: its date is the manifest's ReleaseDate
#
# What the installer writes into the list of installed programs (Vorela.nsi: the key's name, the
# product code, and its DisplayName and Publisher) is repeated here: winget matches the installed
# game to the package by them. Its DisplayVersion is the package's version, which winget assumes
# when an entry names none (the community repository asks for it to be left out then).
set -euo pipefail
[ $# -eq 5 ] || { echo "usage: $0 INSTALLER VERSION PUBLISHER URL OUTDIR" >&2; exit 2; }
installer="$1" version="$2" publisher="$3" url="$4" out="$5"
# Lengths and first letters are counted in letters, not bytes: "Ébano Jogos" is 11 letters long and
# starts with "É".
export LC_ALL=C.UTF-8

fail() {
    echo "winget-manifest: $*" >&2
    exit 1
}

manifest_version=1.12.0
locale=pt-BR
# The key of the installer's entry under ...\CurrentVersion\Uninstall (UNINSTALL_KEY in Vorela.nsi).
product_code=Vorela
display_name=Vorela

case "$url" in
https://?*) ;;
*) fail "the release's address is not an https:// address: VORELA_RELEASE_URL=$url" ;;
esac
url="${url%/}"

# An identifier's parts: 1 to 32 characters, none of them a space, a control character or
# . \ / : * ? " < > |  (winget's rule).
id="${VORELA_WINGET_ID:-$(printf '%s' "$publisher" | tr -d '[:space:][:cntrl:].\\/:*?"<>|').Vorela}"
part='[^][:space:][:cntrl:].\\/:*?"<>|]\{1,32\}'
printf '%s' "$id" | grep -qx "$part\(\.$part\)\{1,7\}" ||
    fail "'$id' is not a winget package identifier (Publisher.Package): set VORELA_WINGET_ID"
license="${VORELA_LICENSE:-Proprietária}"

# The lengths the format allows, in letters.
length() {
    local name="$1" text="$2" min="$3" max="$4"
    [ ${#text} -ge "$min" ] && [ ${#text} -le "$max" ] ||
        fail "$name must be $min to $max letters long, not ${#text}: '$text'"
}
length "the package identifier" "$id" 1 128
length "the version" "$version" 1 128
length "the publisher" "$publisher" 2 256
length "the licence" "$license" 3 512
length "the copyright" "Copyright $publisher" 3 512
case "$version" in
*[\\/:*?\"\<\>\|]*) fail "the version may not hold \\ / : * ? \" < > |: '$version'" ;;
esac

[ -f "$installer" ] || fail "no installer: $installer"
file="${installer##*/}"
sha256="$(sha256sum "$installer" | cut -d' ' -f1 | tr a-f A-F)"
date="$(date -u -d "@${SOURCE_DATE_EPOCH:?SOURCE_DATE_EPOCH is not set}" +%Y-%m-%d)"

# A YAML string in single quotes, in which a quote is doubled: any text stays text.
q() {
    local text="$1"
    printf "'%s'" "${text//\'/\'\'}"
}

first="${id:0:1}"
first="${first,,}"
folder="$out/manifests/$first/${id//.//}/$version"
mkdir -p "$folder"

header() {
    echo "# Made by packaging/winget-manifest.sh from the installer $file"
    echo "# yaml-language-server: \$schema=https://aka.ms/winget-manifest.$1.$manifest_version.schema.json"
    echo
    echo "PackageIdentifier: $(q "$id")"
    echo "PackageVersion: $(q "$version")"
}

{
    header version
    echo "DefaultLocale: $locale"
    echo "ManifestType: version"
    echo "ManifestVersion: $manifest_version"
} >"$folder/$id.yaml"

{
    header installer
    echo "InstallerLocale: $locale"
    echo "InstallerType: nullsoft"
    echo "Scope: machine"
    echo "InstallModes:"
    echo "- interactive"
    echo "- silent"
    echo "- silentWithProgress"
    echo "InstallerSwitches:"
    echo "  Silent: /S"
    echo "  SilentWithProgress: /S"
    echo "UpgradeBehavior: install"
    # The installer's own statuses (Vorela.nsi) that winget has a word for: the game is open;
    # another program holds its file; the folder given (winget's --location, passed as /D=) cannot
    # take the game.
    echo "ExpectedReturnCodes:"
    echo "- InstallerReturnCode: 3"
    echo "  ReturnResponse: packageInUse"
    echo "- InstallerReturnCode: 4"
    echo "  ReturnResponse: fileInUse"
    echo "- InstallerReturnCode: 5"
    echo "  ReturnResponse: invalidParameter"
    # The installer asks for an administrator's permission itself (RequestExecutionLevel admin).
    echo "ElevationRequirement: elevatesSelf"
    echo "ProductCode: $(q "$product_code")"
    echo "ReleaseDate: $date"
    echo "AppsAndFeaturesEntries:"
    echo "- DisplayName: $(q "$display_name")"
    echo "  Publisher: $(q "$publisher")"
    echo "  ProductCode: $(q "$product_code")"
    echo "Installers:"
    echo "- Architecture: x64"
    echo "  InstallerUrl: $(q "$url/$file")"
    echo "  InstallerSha256: $sha256"
    echo "ManifestType: installer"
    echo "ManifestVersion: $manifest_version"
} >"$folder/$id.installer.yaml"

{
    header defaultLocale
    echo "PackageLocale: $locale"
    echo "Publisher: $(q "$publisher")"
    echo "PackageName: $(q "$display_name")"
    echo "Moniker: vorela"
    echo "License: $(q "$license")"
    echo "Copyright: $(q "Copyright $publisher")"
    echo "ShortDescription: 'Jogo de Reversi contra o computador.'"
    echo "Description: |-"
    echo "  Vorela é um jogo de Reversi para Windows. Você joga com as peças vermelhas contra o"
    echo "  computador, que joga com as azuis. Clique numa casa para jogar, ou jogue só com o teclado."
    echo "  Vence quem tiver mais peças no tabuleiro quando ninguém puder mais jogar."
    echo "  O computador tem quatro níveis: Fácil, Médio e Difícil respondem na hora; Mestre, um motor"
    echo "  de jogo próprio, pensa cerca de um segundo por jogada. A Dica (tecla H) mostra a melhor casa"
    echo "  para você, e dá para desfazer e refazer jogadas (Ctrl+Z e Ctrl+Y)."
    echo "Tags:"
    echo "- jogo"
    echo "- jogo-de-tabuleiro"
    echo "- estrategia"
    echo "ManifestType: defaultLocale"
    echo "ManifestVersion: $manifest_version"
} >"$folder/$id.locale.$locale.yaml"

echo "winget-manifest: wrote ${folder#"$out/"}/ for $id $version, installer at $url/$file"
