yankee()
{
}
